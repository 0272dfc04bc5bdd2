/*
 * Turns JSON text into a tree and gives checked access to it, with every complaint naming the file
 * and, where known, the place inside. parseJson feeds the parser's events to DomBuilder, which
 * fills the tree and records why it stopped; parseJson then turns that record into a DataError.
 * JsonReader walks the finished tree: each step down makes a new reader holding a pointer to the
 * child value and a longer place text. Readers own no JSON, so the tree must stay alive and
 * unmoved while they are used.
 */
#include "engine/core/JsonReader.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/ContentRoot.h"
#include "engine/core/DataError.h"

namespace gh {

using Json = nlohmann::json;

namespace {

// Builds the tree like nlohmann's own parser, but reports every fault (a number too large
// for a double included, which nlohmann throws as out_of_range) with its place, and stops at
// a depth bound instead of growing without one.
class DomBuilder {
  public:
    explicit DomBuilder(Json& root) : root_(root) {}

    bool null() { return place(nullptr); }
    bool boolean(bool v) { return place(v); }
    bool number_integer(Json::number_integer_t v) { return place(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return place(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return place(v); }
    bool string(Json::string_t& v) { return place(std::move(v)); }
    bool binary(Json::binary_t& v) { return place(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(Json::string_t& k) {
        // The empty slot is made now and filled by the next value event. A nested object may
        // redirect slot_ meanwhile, which does no harm because each member's key event sets it
        // again.
        slot_ = &(*stack_.back())[k];  // a repeated key keeps the last value, as nlohmann does
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Returning false makes sax_parse stop and return false; the details are kept here for
    // parseJson to report.
    bool parse_error(std::size_t position, const std::string&, const Json::exception& e) {
        errorAt_ = position;
        error_ = e.what();
        isSyntax_ = e.id >= 100 && e.id < 200;  // parse_error ids; these name their own place
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    size_t errorAt() const { return errorAt_; }
    const std::string& error() const { return error_; }
    bool isSyntax() const { return isSyntax_; }

  private:
    // Stores a value where the parse currently stands (the root, the end of the open array, or the
    // slot of the last key) and returns its address in the tree, so that open can push a container
    // that is already in its final place.
    Json* add(Json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            // Only the newest item can be open, so earlier items moving is harmless.
            auto& items = top.get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool place(Json&& v) {
        add(std::move(v));
        return true;
    }
    // The check comes before the push, so kMaxJsonDepth containers may be open at once and the
    // next one is refused. Scalars do not count, as they never enter the stack.
    bool open(Json&& v) {
        if (stack_.size() >= kMaxJsonDepth) {
            tooDeep_ = true;
            return false;
        }
        stack_.push_back(add(std::move(v)));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    // The containers still open, outermost first. The pointers lead into the tree under root_, so
    // the tree must not be moved during the parse.
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
    bool tooDeep_ = false, isSyntax_ = false;
    size_t errorAt_ = 0;
    std::string error_;
};

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ...".
std::string trimJsonError(const std::string& what) {
    // Text without the "] " marker is returned whole.
    auto pos = what.find("] ");
    return pos == std::string::npos ? what : what.substr(pos + 2);
}

// Counts newlines before `at`, clamped to the text's length. With newlines at indexes 4 and 9 and
// `at` 12, the line is 3, lineStart is 10 and the column is 2.
std::string lineAndColumn(std::string_view text, size_t at) {
    at = std::min(at, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < at; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart);
}

std::string shortest(double d) {
    char buf[32];
    // to_chars writes no terminator, so the string is cut at r.ptr. The shortest form of a double
    // takes at most 24 characters, which fits the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

}  // namespace

Json parseJson(std::string_view text, const std::string& file) {
    Json root;
    DomBuilder dom(root);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &dom, Json::input_format_t::json,
                             /*strict=*/true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        // Not expected with this handler; still a content error rather than an abort.
        throw DataError(file + ": " + trimJsonError(e.what()));
    }
    if (ok) return root;
    // Tested first because a depth stop comes from open, not parse_error, and so leaves no error
    // text. Syntax messages already carry their place; the remaining errors, such as a number out
    // of range, get line and column added here.
    if (dom.tooDeep())
        throw DataError(file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (dom.isSyntax()) throw DataError(file + ": " + trimJsonError(dom.error()));
    throw DataError(file + ": parse error at " + lineAndColumn(text, dom.errorAt()) + ": " +
                    trimJsonError(dom.error()));
}

Json readJsonFile(const ContentRoot& content, const std::string& path) {
    return parseJson(content.readText(path), path);
}

std::string jsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        // Reached for binary and discarded values, which JSON text does not produce.
        default:
            return "an unsupported value";
    }
}

// Both lengths start at the file's name, so a label given by named replaces `place` instead of
// following it.
JsonReader::JsonReader(const Json& value, const std::string& file, const std::string& place)
    : value_(&value),
      where_(place.empty() ? file : file + ": " + place),
      fileLen_(file.size()),
      baseLen_(file.size()) {}

void JsonReader::fail(const std::string& message) const {
    throw DataError(where_ + ": " + message);
}

// Builds the child's place from the first baseLen characters of this one plus the segment. From
// "a.json", key "data" gives "a.json: data", and index 12 below that gives "a.json: data[12]"; a
// further key would be joined with ", ". Passing where_.size() extends the place, while passing
// baseLen_ swaps out the last step.
JsonReader JsonReader::step(const Json& value, size_t baseLen, std::string_view segment,
                            bool index) const {
    JsonReader r;
    r.value_ = &value;
    r.fileLen_ = fileLen_;
    r.baseLen_ = baseLen;
    r.where_.reserve(baseLen + 2 + segment.size());
    r.where_.append(where_, 0, baseLen);
    if (baseLen == fileLen_)
        r.where_ += ": ";
    else if (!index)
        r.where_ += ", ";
    r.where_ += segment;
    return r;
}

// Answers false for a value that is not an object, where find and key would throw.
bool JsonReader::has(std::string_view key) const {
    return value_->is_object() && value_->contains(key);
}

JsonReader JsonReader::key(std::string_view key) const {
    object();
    auto it = value_->find(key);
    if (it == value_->end()) fail("missing \"" + std::string(key) + "\"");
    return step(*it, where_.size(), key, false);
}

std::optional<JsonReader> JsonReader::find(std::string_view key) const {
    object();
    auto it = value_->find(key);
    if (it == value_->end()) return std::nullopt;
    return step(*it, where_.size(), key, false);
}

JsonReader JsonReader::operator[](size_t index) const {
    array();
    if (index >= value_->size())
        fail("needs at least " + std::to_string(index + 1) + " items, has " +
             std::to_string(value_->size()));
    return step((*value_)[index], where_.size(), "[" + std::to_string(index) + "]", true);
}

JsonReader JsonReader::named(const std::string& label) const {
    // The new reader keeps the same baseLen_, so naming it again replaces the label rather than
    // adding a second one.
    return step(*value_, baseLen_, label, false);
}

const JsonReader& JsonReader::object() const {
    if (!value_->is_object()) fail("expected an object, got " + jsonTypeName(*value_));
    return *this;
}

const JsonReader& JsonReader::array() const {
    if (!value_->is_array()) fail("expected a list, got " + jsonTypeName(*value_));
    return *this;
}

const JsonReader& JsonReader::array(size_t size) const {
    if (!value_->is_array() || value_->size() != size)
        fail("expected a list of " + std::to_string(size) + ", got " +
             (value_->is_array() ? std::to_string(value_->size()) + " items"
                                 : jsonTypeName(*value_)));
    return *this;
}

const JsonReader& JsonReader::onlyKeys(std::initializer_list<std::string_view> keys) const {
    object();
    // Stops at the first unknown key, so one error is reported at a time.
    for (auto& [key, v] : value_->items()) {
        bool known = false;
        for (std::string_view k : keys) known = known || key == k;
        if (known) continue;
        std::string list;
        for (std::string_view k : keys) (list += list.empty() ? "" : ", ") += k;
        fail("unknown key \"" + key + "\" (expected " + list + ")");
    }
    return *this;
}

size_t JsonReader::size() const {
    // Checked here because nlohmann's own size gives 0 for null and 1 for a scalar instead of
    // failing.
    if (!value_->is_array() && !value_->is_object())
        fail("expected a list or an object, got " + jsonTypeName(*value_));
    return value_->size();
}

std::vector<std::pair<std::string, JsonReader>> JsonReader::members(std::string_view label) const {
    object();
    std::vector<std::pair<std::string, JsonReader>> out;
    out.reserve(value_->size());
    for (auto& [key, v] : value_->items()) {
        if (label.empty())
            out.emplace_back(key, step(v, where_.size(), key, false));
        else
            out.emplace_back(key,
                             step(v, baseLen_, std::string(label) + " \"" + key + "\"", false));
    }
    return out;
}

bool JsonReader::boolean() const {
    if (!value_->is_boolean()) fail("expected true or false, got " + jsonTypeName(*value_));
    return value_->get<bool>();
}

std::string JsonReader::string() const {
    if (!value_->is_string()) fail("expected a string, got " + jsonTypeName(*value_));
    return value_->get<std::string>();
}

double JsonReader::number() const {
    if (!value_->is_number()) fail("expected a number, got " + jsonTypeName(*value_));
    const double d = value_->get<double>();
    // Also keeps NaN from the ranged overload, where both comparisons would be false and let it
    // through.
    if (!std::isfinite(d)) fail("number out of range");
    return d;
}

float JsonReader::number(float lo, float hi) const {
    const double d = number();
    // Compared as doubles, before narrowing, so a value just outside a bound cannot round onto it
    // and pass.
    if (d < lo || d > hi)
        fail("must be from " + shortest(lo) + " to " + shortest(hi) + ", got " + shortest(d));
    return static_cast<float>(d);
}

int64_t JsonReader::integer(int64_t lo, int64_t hi) const {
    auto range = [&] {
        return "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    };
    // Must come before the signed case, since is_number_integer is true for unsigned values too.
    // The parser stores non-negative integers as unsigned.
    if (value_->is_number_unsigned()) {
        const uint64_t u = value_->get<uint64_t>();
        // A negative hi is ruled out first, because cast to uint64_t it would become huge and
        // admit everything. Once u is at most hi, the cast to int64_t cannot overflow.
        if (hi < 0 || u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo)
            fail(range() + ", got " + std::to_string(u));
        return static_cast<int64_t>(u);
    }
    // Fractions and exponents are stored as floats, so even 3.0 is refused here.
    if (!value_->is_number_integer()) fail(range() + ", got " + jsonTypeName(*value_));
    const int64_t v = value_->get<int64_t>();
    if (v < lo || v > hi) fail(range() + ", got " + std::to_string(v));
    return v;
}

int JsonReader::integer(int lo, int hi) const {
    // The int64_t arguments select the wide overload; plain ints would call this one again without
    // end. The result lies between two ints, so narrowing loses nothing.
    return static_cast<int>(integer(int64_t{lo}, int64_t{hi}));
}

bool JsonReader::boolean(std::string_view key, bool dflt) const {
    // A member that is present but null still yields a reader, so it fails the type check instead
    // of taking the default.
    auto r = find(key);
    return r ? r->boolean() : dflt;
}

std::string JsonReader::string(std::string_view key, const std::string& dflt) const {
    auto r = find(key);
    return r ? r->string() : dflt;
}

int JsonReader::integer(std::string_view key, int lo, int hi, int dflt) const {
    auto r = find(key);
    // The default is returned as given, without being held to lo and hi.
    return r ? r->integer(lo, hi) : dflt;
}

}  // namespace gh
