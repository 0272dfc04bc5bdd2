/*
 * Checks parseJson and JsonReader mainly through the text of the DataError they throw. Each table
 * row pairs an input or a read with the message it must begin with, so the rows pin the wording,
 * the file name and the place that a content author sees. Reads that succeed, and defaults for
 * absent keys, are checked after the tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/DataError.h"
#include "engine/core/JsonReader.h"

using namespace gh;
using Json = nlohmann::json;

namespace {

// Turns the outcome of a parse into a string: an empty result means the text was accepted,
// otherwise it is the message of the DataError. An exception of another type is not caught here
// and fails the test.
std::string parseMessage(const std::string& text) {
    try {
        parseJson(text, "f.json");
        return "";
    } catch (const DataError& e) {
        return e.what();
    }
}

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(JsonReader, ParseFaultsAreDataErrorsNamingTheFileAndPlace) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\n  \"position\": [1e400, 0]\n}",
         "f.json: parse error at line 2, column 20: number "
         "overflow parsing '1e400'"},
        {"[-1e400]", "f.json: parse error at line 1, column 7"},
        {std::string(kMaxJsonDepth + 1, '['), "f.json: nested deeper than 512 levels"},
        {repeat("{\"a\": ", 100000), "f.json: nested deeper than 512 levels"},
        {"[\"\xff\"]", "f.json: parse error at line 1, column 3: syntax error"},
        {"{} {}", "f.json: parse error at line 1, column 4"},
        {"", "f.json: parse error at line 1, column 1"},
    };
    for (auto& [text, message] : cases) {
        const std::string got = parseMessage(text);
        // rfind with position 0 can match only at the start, so this is a prefix test: a row may
        // leave out the end of a message. An empty expected text would match anything, which is
        // why accepted input is checked separately below.
        EXPECT_EQ(got.rfind(message, 0), 0u) << "got: " << got << "\nexpected: " << message;
    }
    // Within the bounds: as deep as allowed, comments, the largest double, huge integers.
    const std::string deep = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_EQ(parseMessage(deep), "");
    const Json j = parseJson(
        "// note\n{\"a\": [1.7976931348623157e308, 18446744073709551615], "
        "/* c */ \"b\": {\"c\": null}, \"a2\": -9223372036854775808}",
        "f.json");
    EXPECT_EQ(j["a"][0].get<double>(), 1.7976931348623157e308);
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer. It has to stay an
    // unsigned integer, because a double would round it.
    EXPECT_TRUE(j["a"][1].is_number_unsigned());
    EXPECT_TRUE(j["b"]["c"].is_null());
}

TEST(JsonReader, EveryStepAndTypeCheckNamesWhereItIs) {
    const Json doc = parseJson(R"({
        "rect": [1, 2, 99, "x"], "big": 18446744073709551615, "neg": -3, "f": 2.5,
        "name": "hero", "flag": true, "sprites": {"run": {"rect": []}}, "nothing": null})",
                               "art/a.json");
    const JsonReader r(doc, "art/a.json");
    // The reads are wrapped in lambdas so that nothing runs while the table is built; each one
    // throws inside the loop's try block. The messages show the path growing with each step, from
    // rect to rect[2].
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { r.key("absent"); }, "art/a.json: missing \"absent\""},
        {[&] { r.key("rect")[2].integer(0, 10); },
         "art/a.json: rect[2]: must be a whole number from 0 to 10, got 99"},
        {[&] { r.key("rect")[3].integer(0, 10); },
         "art/a.json: rect[3]: must be a whole number from 0 to 10, got a string"},
        {[&] { r.key("rect")[4]; }, "art/a.json: rect: needs at least 5 items, has 4"},
        {[&] { r.key("rect").array(2); }, "art/a.json: rect: expected a list of 2, got 4 items"},
        {[&] { r.key("big").integer(0, 100); },
         "art/a.json: big: must be a whole number from 0 to 100, got 18446744073709551615"},
        {[&] { r.key("neg").integer(int64_t{0}, int64_t{5}); },
         "art/a.json: neg: must be a whole number from 0 to 5, got -3"},
        {[&] { r.key("f").integer(0, 5); },
         "art/a.json: f: must be a whole number from 0 to 5, got a number"},
        {[&] { r.key("f").number(0, 1); }, "art/a.json: f: must be from 0 to 1, got 2.5"},
        {[&] { r.key("name").number(); }, "art/a.json: name: expected a number, got a string"},
        {[&] { r.key("flag").string(); }, "art/a.json: flag: expected a string, got a boolean"},
        {[&] { r.key("nothing").boolean(); },
         "art/a.json: nothing: expected true or false, got null"},
        {[&] { r.key("name").key("x"); }, "art/a.json: name: expected an object, got a string"},
        {[&] { r.key("name").size(); }, "art/a.json: name: expected a list or an object"},
        {[&] {
             // rect and name are listed, so big is the first key that is not, and the message also
             // repeats the permitted names.
             r.onlyKeys({"rect", "name"});
         },
         "art/a.json: unknown key \"big\" (expected rect, name)"},
        {[&] { r.string("flag", ""); }, "art/a.json: flag: expected a string"},
        {[&] {
             // members gives each child a reader whose place is the given word plus the quoted
             // key, so the empty rect inside run is reported as sprite "run", rect.
             for (auto& [name, sprite] : r.key("sprites").members("sprite"))
                 sprite.key("rect").array(4);
         },
         "art/a.json: sprite \"run\", rect: expected a list of 4, got 0 items"},
        {[&] { r.key("rect")[0].named("x").string(); }, "art/a.json: rect, x: expected a string"},
        {[&] { JsonReader(doc, "maps/m.tmj", "layer \"G\"").key("f").boolean(); },
         "maps/m.tmj: layer \"G\", f: expected true or false"},
    };
    for (auto& [read, message] : cases) {
        // Stays in place when a read does not throw, so a check that wrongly passes shows up as a
        // mismatch with this text.
        std::string got = "no error";
        try {
            read();
        } catch (const DataError& e) {
            got = e.what();
        }
        EXPECT_EQ(got.rfind(message, 0), 0u) << "got: " << got << "\nexpected: " << message;
    }
    // Values that fit, and defaults for absent keys.
    EXPECT_EQ(r.key("rect")[2].integer(0, 100), 99);
    EXPECT_FLOAT_EQ(r.key("f").number(0, 5), 2.5f);
    EXPECT_EQ(r.string("name", "x"), "hero");
    // The last argument is the default: 7 comes back because the key is absent, while 0 and 9 are
    // the bounds.
    EXPECT_EQ(r.integer("absent", 0, 9, 7), 7);
    EXPECT_TRUE(r.boolean("absent", true));
    EXPECT_FALSE(r.find("absent").has_value());
}
