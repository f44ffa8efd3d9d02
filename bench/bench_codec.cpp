// The text codec against copying the same bytes, and the file checksum against zlib's crc32.
// Read the ratios between rows of one run: Load*/Save* over Copy, FileCrcOf over ZlibCrc32.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/SynUnicode.h"
#include "base/uCRC32.h"
#include "base/uCodepages.h"
#include "documents/uTextDocument.h"
#include "BenchTimes.h"

using namespace penwick;

namespace {

// 64 MiB is 67,108,864 bytes and 256 MiB is 268,435,456 bytes; the latter is a multiple of 8, so
// the CRC fill loop writes every byte.
constexpr std::size_t kTextSize = 64u << 20;
constexpr std::size_t kCrcSize = 256u << 20;

// About 64 MB of UTF-8: Russian prose with the odd Latin word, in lines of about 70 characters.
const std::string& utf8Text() {
    // Whole paragraphs are appended until the size reaches kTextSize, so the text ends on a full
    // line and runs past 64 MiB by less than one paragraph; reserving that extra avoids
    // reallocations.
    static const std::string text = [] {
        const std::string para =
            "\xD0\x92 \xD1\x87\xD0\xB0\xD1\x89\xD0\xB0\xD1\x85 \xD1\x8E\xD0\xB3\xD0\xB0 \xD0\xB6\xD0\xB8\xD0\xBB "
            "\xD0\xB1\xD1\x8B \xD1\x86\xD0\xB8\xD1\x82\xD1\x80\xD1\x83\xD1\x81? \xD0\x94\xD0\xB0, \xD0\xBD\xD0\xBE "
            "\xD1\x84\xD0\xB0\xD0\xBB\xD1\x8C\xD1\x88\xD0\xB8\xD0\xB2\xD1\x8B\xD0\xB9 \xD1\x8D\xD0\xBA\xD0\xB7"
            "\xD0\xB5\xD0\xBC\xD0\xBF\xD0\xBB\xD1\x8F\xD1\x80 (editor 3.3), \xD1\x81\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C "
            "\xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 \xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3"
            "\xD0\xBA\xD0\xB8\xD1\x85 \xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA"
            "\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA.\r\n";
        std::string s;
        s.reserve(kTextSize + para.size());
        while (s.size() < kTextSize) s += para;
        return s;
    }();
    return text;
}

// The same text in three encodings, built once and before any timed loop, since each benchmark
// calls data() as it starts.
struct Fixture {
    std::string Utf8, Cp1251, Utf16;
    Fixture() {
        // Installed before the conversions below, so any code-page lookup they make sees 1251.
        SetAnsiCodePageSource([] { return 1251; });
        Utf8 = utf8Text();
        Cp1251 = EncodeByCharset(Utf8, kCharsetWindows);
        // The two leading bytes are the UTF-16 little-endian byte order mark.
        Utf16 = "\xFF\xFE" + Utf8ToUtf16Bytes(Utf8, false);
    }
};

const Fixture& data() {
    static const Fixture f;
    return f;
}

// The floor: a fresh buffer holding a copy of the same bytes.
void copyBytes(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        // A new allocation every iteration, so the floor includes the cost of a fresh buffer and
        // not only the copy.
        std::unique_ptr<char[]> out(new char[bytes.size()]);
        std::memcpy(out.get(), bytes.data(), bytes.size());
        // Keeps the copy from being dropped as dead code.
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void load(benchmark::State& state, const std::string& bytes) {
    // A new document per iteration, so nothing carries over between iterations; its destruction is
    // timed too.
    for (auto _ : state) {
        TTextDocument doc;
        doc.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(doc.Text().data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// Saving after an edit: line breaks are rewritten in the page's style, then the text encoded.
void save(benchmark::State& state, const std::string& bytes) {
    // Loading and the edit happen once, outside the timed loop, so only SaveToBytes is measured.
    TTextDocument doc;
    doc.LoadFromBytes(bytes);
    doc.SetText(doc.Text() + "!");
    for (auto _ : state) {
        std::string out = doc.SaveToBytes();
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput is counted against the input size, not the saved output, so each row shares its
    // Copy row's byte count.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_CopyUtf8(benchmark::State& s) { copyBytes(s, data().Utf8); }
void BM_LoadUtf8(benchmark::State& s) { load(s, data().Utf8); }
void BM_SaveUtf8(benchmark::State& s) { save(s, data().Utf8); }
void BM_CopyCp1251(benchmark::State& s) { copyBytes(s, data().Cp1251); }
void BM_LoadCp1251(benchmark::State& s) { load(s, data().Cp1251); }
void BM_SaveCp1251(benchmark::State& s) { save(s, data().Cp1251); }
void BM_CopyUtf16(benchmark::State& s) { copyBytes(s, data().Utf16); }
void BM_LoadUtf16(benchmark::State& s) { load(s, data().Utf16); }
void BM_SaveUtf16(benchmark::State& s) { save(s, data().Utf16); }

// Every row uses milliseconds, so the ratios printed at the end divide like units.
BENCHMARK(BM_CopyUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyCp1251)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCp1251)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCp1251)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUtf16)->Unit(benchmark::kMillisecond);

// A 256 MB file in the page cache: FileCrcOf reads it; the peer checksums the same bytes already
// in memory.
struct CrcFile {
    std::string Path, Bytes;
    CrcFile() {
        Bytes.resize(kCrcSize);
        // A nonzero seed stepped by the xorshift64 shifts 13, 7 and 17 gives pseudo-random bytes,
        // 8 per step.
        std::uint64_t x = 88172645463325252ull;
        for (std::size_t i = 0; i + 8 <= Bytes.size(); i += 8) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            std::memcpy(&Bytes[i], &x, 8);
        }
        char name[] = "/tmp/penwick-bench-crc-XXXXXX";
        const int fd = mkstemp(name);
        // Aborts when the temporary file cannot be made or the single write stores fewer than all
        // 256 MiB.
        if (fd < 0 || write(fd, Bytes.data(), Bytes.size()) != ssize_t(Bytes.size())) std::abort();
        close(fd);
        Path = name;
    }
    // The file lives until static destruction at program exit.
    ~CrcFile() { std::remove(Path.c_str()); }
};

const CrcFile& crcFile() {
    static const CrcFile f;
    return f;
}

void BM_ZlibCrc32(benchmark::State& state) {
    const auto& b = crcFile().Bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, reinterpret_cast<const Bytef*>(b.data()), b.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(b.size()));
}

void BM_FileCrcOf(benchmark::State& state) {
    const auto& f = crcFile();
    FileCrcOf(f.Path);  // in the page cache before timing
    for (auto _ : state) benchmark::DoNotOptimize(FileCrcOf(f.Path));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.Bytes.size()));
}

BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileCrcOf)->Unit(benchmark::kMillisecond);

// Prints each row's CPU time over its peer's after the table, the figures the goals are about.
class PeerRatios : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        static const std::pair<const char*, const char*> pairs[] = {
            {"BM_LoadUtf8", "BM_CopyUtf8"},     {"BM_SaveUtf8", "BM_CopyUtf8"},
            {"BM_LoadCp1251", "BM_CopyCp1251"}, {"BM_SaveCp1251", "BM_CopyCp1251"},
            {"BM_LoadUtf16", "BM_CopyUtf16"},   {"BM_SaveUtf16", "BM_CopyUtf16"},
            {"BM_FileCrcOf", "BM_ZlibCrc32"},
        };
        for (const auto& [row, peer] : pairs) {
            // A benchmark that did not run reports 0, and its pair is then skipped.
            const double a = CpuTime(row), b = CpuTime(peer);
            if (a <= 0 || b <= 0) continue;
            char line[128];
            // For example, 30 ms of CPU for BM_LoadUtf8 against 10 ms for BM_CopyUtf8 prints 3.00
            // x BM_CopyUtf8, with the row name padded to 14 columns.
            std::snprintf(line, sizeof line, "%-14s %6.2f x %s\n", row, a / b, peer);
            out << line;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    PeerRatios reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
