/*
 * Builds, once per process, a synthetic C++ source of a little over 10 million bytes out of
 * numbered copies of one function, and hands every caller the same string by const reference. Each
 * copy mixes braces in code with braces inside comments, string literals and character literals,
 * so a plain brace count and real folding give different answers.
 */
#pragma once
// The text the C++ benchmarks work on.
#include <string>

namespace bench {

// About 10 MB of C++ with the things folding has to step over: comments, strings, characters,
// switch/case blocks, nested braces.
inline const std::string& cppText() {
    // A static initialised by an immediately invoked lambda, so the text is built on the first
    // call only.
    static const std::string text = [] {
        std::string t;
        t.reserve(10'600'000);
        t += "#include <cstdio>\n#include <string>\n\n";
        // The size is checked before each copy is appended, so the text always ends with a whole
        // function.
        for (int f = 0; t.size() < 10'000'000; ++f) {
            const std::string n = std::to_string(f);
            t.append("/*\n * Function ").append(n).append(": checks the input { and returns a code }.\n */\n");
            t.append("static int handler_").append(n).append("(const std::string& input, int mode) {\n");
            t.append("    const char* label = \"handler { ").append(n).append(" }\"; // not a brace: }\n");
            t += "    char open = '{';\n";
            t += "    int result = 0;\n";
            t += "    for (std::size_t i = 0; i < input.size(); ++i) {\n";
            t += "        if (input[i] == open) {\n";
            t += "            ++result;\n";
            t += "        } else {\n";
            t += "            result -= mode;\n";
            t += "        }\n";
            t += "    }\n";
            t += "    switch (mode) {\n";
            t += "        case 1:\n";
            t += "            std::printf(\"%s %d\\n\", label, result);\n";
            t += "            break;\n";
            t += "        case 2: {\n";
            // The name breakfast begins with the keyword break.
            t += "            int breakfast = result * 2; /* a short comment */\n";
            t += "            result = breakfast;\n";
            t += "            break;\n";
            t += "        }\n";
            t += "        default:\n";
            t += "            break;\n";
            t += "    }\n";
            t += "    return result;\n";
            t += "}\n\n";
        }
        return t;
    }();
    return text;
}

}  // namespace bench
