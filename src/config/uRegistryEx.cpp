/*
 * TRegistryEx works as a cursor over a shared TRegistryStore. It keeps the names and store id of
 * one current key, resolves key paths against it, and reads or writes typed values under that key.
 * Integers are stored as four little-endian bytes and reals as the raw bytes of a double, each
 * tagged with a data type that the reads check. ERegistryException from the store becomes false,
 * empty or the default. Only ReadString, ReadInteger, ReadBinaryData and the void Write methods
 * throw, including when no key is open. Value methods act on the key made current by OpenKey.
 */
#include "config/uRegistryEx.h"

#include <cstring>

namespace penwick {

namespace {

// Lowest byte first: 258 becomes 02 01 00 00, and -1 becomes four 0xFF bytes through the unsigned
// cast.
std::string dwordBytes(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return b;
}

std::int32_t dwordOf(const std::string& b) {
    std::uint32_t u = 0;
    // Inverse of dwordBytes. Missing bytes read as zero, though every caller first checks that
    // there are exactly four.
    for (size_t i = 0; i < 4 && i < b.size(); ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

}  // namespace

TRegistryEx::TRegistryEx() : store_(TRegistryStore::Default()) {}

TRegistryEx::TRegistryEx(std::shared_ptr<TRegistryStore> store) : store_(std::move(store)) {}

TRegistryEx::~TRegistryEx() = default;

std::vector<std::string> TRegistryEx::Resolve(const std::string& key) const {
    std::vector<std::string> names;
    // A leading backslash makes the path absolute. Otherwise the path is appended to the current
    // key's names when a key is open.
    const bool absolute = !key.empty() && key[0] == '\\';
    if (!absolute && currentId_ >= 0) names = current_;
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find('\\', start);
        if (end == std::string::npos) end = key.size();
        // Empty segments from doubled, leading or trailing backslashes are dropped. An empty key
        // resolves to the current key itself, or to the root when no key is open.
        if (end > start) names.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool TRegistryEx::OpenKey(const std::string& key, bool canCreate) {
    try {
        const auto names = Resolve(key);
        // canCreate chooses between creating missing keys and only finding an existing key. A key
        // that cannot be found or made leaves the current key as it was.
        auto id = canCreate ? store_->CreateKey(names) : store_->FindKey(names);
        if (!id) return false;
        current_ = names;
        currentId_ = *id;
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

bool TRegistryEx::OpenKeyReadOnly(const std::string& key) { return OpenKey(key, false); }

void TRegistryEx::CloseKey() {
    // A currentId_ of -1 means no key is open, and every value method checks for it.
    current_.clear();
    currentId_ = -1;
}

bool TRegistryEx::HasCurrentKey() const { return currentId_ >= 0; }

std::string TRegistryEx::CurrentPath() const {
    if (currentId_ < 0) return {};
    std::string path;
    // For the names A and B this gives "\A\B". An open root key gives an empty string, the same as
    // no open key.
    for (const auto& n : current_) path += "\\" + n;
    return path;
}

bool TRegistryEx::CreateKey(const std::string& key) {
    try {
        return store_->CreateKey(Resolve(key)).has_value();
    } catch (const ERegistryException&) {
        return false;
    }
}

bool TRegistryEx::DeleteKey(const std::string& key) {
    try {
        const auto names = Resolve(key);
        // An empty name list is the root, and deleting it is refused.
        if (names.empty()) return false;
        auto id = store_->FindKey(names);
        return id && store_->DeleteKey(*id);
    } catch (const ERegistryException&) {
        return false;
    }
}

bool TRegistryEx::KeyExists(const std::string& key) const {
    try {
        return store_->FindKey(Resolve(key)).has_value();
    } catch (const ERegistryException&) {
        return false;
    }
}

std::vector<std::string> TRegistryEx::GetKeyNames() const {
    if (currentId_ < 0) return {};
    try {
        return store_->SubKeyNames(currentId_);
    } catch (const ERegistryException&) {
        return {};
    }
}

// Built on GetKeyNames, so a store error or no open key reads as having no sub keys.
bool TRegistryEx::HasSubKeys() const { return !GetKeyNames().empty(); }

std::optional<TRegistryStore::Value> TRegistryEx::get(const std::string& name) const {
    if (currentId_ < 0) return std::nullopt;
    try {
        return store_->GetValue(currentId_, name);
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

bool TRegistryEx::put(const std::string& name, TRegDataType type, const std::string& data) {
    if (currentId_ < 0) return false;
    try {
        return store_->SetValue(currentId_, name, type, data);
    } catch (const ERegistryException&) {
        return false;
    }
}

bool TRegistryEx::ValueExists(const std::string& name) const { return get(name).has_value(); }

TRegDataType TRegistryEx::GetDataType(const std::string& name) const {
    auto v = get(name);
    return v ? v->Type : TRegDataType::rdUnknown;
}

bool TRegistryEx::DeleteValue(const std::string& name) {
    if (currentId_ < 0) return false;
    try {
        return store_->DeleteValue(currentId_, name);
    } catch (const ERegistryException&) {
        return false;
    }
}

std::vector<std::string> TRegistryEx::GetValueNames() const {
    std::vector<std::string> out;
    if (currentId_ < 0) return out;
    try {
        for (auto& v : store_->Values(currentId_)) out.push_back(std::move(v.Name));
    } catch (const ERegistryException&) {
    }
    return out;
}

std::string TRegistryEx::ReadString(const std::string& name) const {
    auto v = get(name);
    // A missing value and a value of the wrong type throw the same exception.
    if (!v || v->Type != TRegDataType::rdString) throw ERegistryException("Invalid data type for '" + name + "'");
    return v->Data;
}

std::int32_t TRegistryEx::ReadInteger(const std::string& name) const {
    auto v = get(name);
    // An integer value of any length other than four bytes is treated as the wrong type.
    if (!v || v->Type != TRegDataType::rdInteger || v->Data.size() != 4)
        throw ERegistryException("Invalid data type for '" + name + "'");
    return dwordOf(v->Data);
}

std::vector<std::uint8_t> TRegistryEx::ReadBinaryData(const std::string& name) const {
    auto v = get(name);
    if (!v || v->Type != TRegDataType::rdBinary) throw ERegistryException("Invalid data type for '" + name + "'");
    return {v->Data.begin(), v->Data.end()};
}

void TRegistryEx::WriteString(const std::string& name, const std::string& value) {
    if (!put(name, TRegDataType::rdString, value)) throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistryEx::WriteInteger(const std::string& name, std::int32_t value) {
    if (!put(name, TRegDataType::rdInteger, dwordBytes(value)))
        throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistryEx::WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& value) {
    if (!put(name, TRegDataType::rdBinary, std::string(value.begin(), value.end())))
        throw ERegistryException("Failed to set data for '" + name + "'");
}

bool TRegistryEx::ReadBoolDef(const std::string& name, bool def) const {
    auto v = get(name);
    // Any nonzero integer reads as true; a value of another type or size gives the default.
    if (!v || v->Type != TRegDataType::rdInteger || v->Data.size() != 4) return def;
    return dwordOf(v->Data) != 0;
}

std::int32_t TRegistryEx::ReadIntegerDef(const std::string& name, std::int32_t def) const {
    auto v = get(name);
    if (!v || v->Type != TRegDataType::rdInteger || v->Data.size() != 4) return def;
    return dwordOf(v->Data);
}

// Colours share the integer form, so a value written by WriteColor and one written by
// WriteIntegerValue are read back the same way.
TColor TRegistryEx::ReadColorDef(const std::string& name, TColor def) const { return ReadIntegerDef(name, def); }

std::string TRegistryEx::ReadTextDef(const std::string& name, const std::string& def) const {
    auto v = get(name);
    // An empty stored string counts as absent and yields the default, so a stored "" never
    // overrides a non-empty default.
    if (!v || v->Type != TRegDataType::rdString || v->Data.empty()) return def;
    return v->Data;
}

void TRegistryEx::ReadFontDef(const std::string& name, TFontRec& font) const {
    auto v = get(name);
    // A missing or non-string value leaves `font` exactly as it was passed in.
    if (!v || v->Type != TRegDataType::rdString) return;
    try {
        StringToFont(v->Data, font);
    } catch (const EFontConversion&) {
        // the fields parsed before the bad one stay applied
    }
}

double TRegistryEx::ReadRealDef(const std::string& name, double def) const {
    auto v = get(name);
    if (!v || v->Type != TRegDataType::rdBinary || v->Data.size() != sizeof(double)) return def;
    double d;
    // The bytes are copied with memcpy rather than read through a pointer cast, which keeps the
    // read free of alignment and aliasing problems. The layout is the same one WriteReal stores.
    std::memcpy(&d, v->Data.data(), sizeof d);
    return d;
}

bool TRegistryEx::WriteBool(const std::string& name, bool value) {
    // Stored as the integer 1 or 0, the form that ReadBoolDef reads.
    return put(name, TRegDataType::rdInteger, dwordBytes(value ? 1 : 0));
}

bool TRegistryEx::WriteIntegerValue(const std::string& name, std::int32_t value) {
    return put(name, TRegDataType::rdInteger, dwordBytes(value));
}

bool TRegistryEx::WriteColor(const std::string& name, TColor value) { return WriteIntegerValue(name, value); }

bool TRegistryEx::WriteText(const std::string& name, const std::string& value) {
    return put(name, TRegDataType::rdString, value);
}

bool TRegistryEx::WriteFont(const std::string& name, const TFontRec& font) {
    return put(name, TRegDataType::rdString, FontToString(font));
}

bool TRegistryEx::WriteReal(const std::string& name, double value) {
    std::string b(sizeof value, '\0');
    std::memcpy(b.data(), &value, sizeof value);
    return put(name, TRegDataType::rdBinary, b);
}

}  // namespace penwick
