#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gh {

class ContentRoot;

// Deeper nesting than any content needs; the bound keeps every recursive walk of a parsed
// file (readers, dump, destruction) far from the stack's end.
inline constexpr size_t kMaxJsonDepth = 512;

// Parses JSON text (comments allowed). Every fault is a DataError naming the file: bad syntax
// ("parse error at line 3, column 5: ..."), a number too large for a double, nesting deeper
// than kMaxJsonDepth. Never throws anything else for any input.
nlohmann::json parseJson(std::string_view text, const std::string& file);

// A content file read (ContentRoot::readText: regular files only, size-capped) and parsed.
nlohmann::json readJsonFile(const ContentRoot& content, const std::string& path);

// "a string", "an integer", ... for messages.
std::string jsonTypeName(const nlohmann::json& j);

// Type-checked reading of a parsed file. Each step down names itself, so messages have the
// scene loader's shape, the file and then where inside it:
//   maps/a.tmj: layer "Ground", data[12]: expected a whole number, got a string
// The reader refers to the value; it must outlive the reader.
class JsonReader {
  public:
    // A value of `file`; `place` names where it is inside, if it is not the whole file.
    JsonReader(const nlohmann::json& value, const std::string& file, const std::string& place = {});

    const nlohmann::json& json() const { return *value_; }
    const std::string& where() const { return where_; }
    [[noreturn]] void fail(const std::string& message) const;

    // Steps down. `key` and `operator[]` fail on a missing member or index (and on a value that
    // is not an object or array); `find` gives nothing for a missing member.
    bool has(std::string_view key) const;
    JsonReader key(std::string_view key) const;
    std::optional<JsonReader> find(std::string_view key) const;
    JsonReader operator[](size_t index) const;
    // The same value with its last step named by `label` ("layers[3]" -> "layer \"Ground\"").
    JsonReader named(const std::string& label) const;

    // Shape checks; each returns the reader, to chain.
    const JsonReader& object() const;
    const JsonReader& array() const;
    const JsonReader& array(size_t size) const;  // exactly that many items
    // Fails on any member not listed ("unknown key \"x\" (expected a, b)").
    const JsonReader& onlyKeys(std::initializer_list<std::string_view> keys) const;
    size_t size() const;  // items of an array or members of an object; fails otherwise
    // Members in key order, each named by its key ("sprites, run"), or for a map of named
    // things by `label` and key in place of the map's own step ("sprite \"run\"").
    std::vector<std::pair<std::string, JsonReader>> members(std::string_view label = {}) const;

    // Values. Numbers are finite and within the bounds given.
    bool boolean() const;
    std::string string() const;
    double number() const;
    float number(float lo, float hi) const;
    int64_t integer(int64_t lo, int64_t hi) const;
    int integer(int lo, int hi) const;

    // An optional member's value, or the default when absent (present and wrong still fails).
    bool boolean(std::string_view key, bool dflt) const;
    std::string string(std::string_view key, const std::string& dflt) const;
    int integer(std::string_view key, int lo, int hi, int dflt) const;

  private:
    JsonReader() = default;
    // A step below `base` (the first `baseLen` characters of this reader's place).
    JsonReader step(const nlohmann::json& value, size_t baseLen, std::string_view segment,
                    bool index) const;

    const nlohmann::json* value_ = nullptr;
    std::string where_;   // "file" or "file: a, b[2]"
    size_t fileLen_ = 0;  // where_ up to the end of the file's name
    size_t baseLen_ = 0;  // where_ without the last step
};

}  // namespace gh
