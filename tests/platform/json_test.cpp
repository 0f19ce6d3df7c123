// The JSON reader: nodes by key and position, values as text and number, and no exception from
// any text.
#include <gtest/gtest.h>

#include "platform/json.h"

namespace sky::test {
namespace {

using platform::JsonNode;

// Checks that lookups on a parsed document can be chained without testing each step: a lookup that
// finds nothing gives an empty node, which answers further lookups the same way. Text that does
// not parse gives an empty document with the same behaviour.
TEST(Json, ReadsNodesByKeyAndPosition) {
    JsonNode doc = JsonNode::parse(R"({"slots":[{"slotid":"S2a","n":12,"f":1.5,"b":true,"s":"7"}],"o":{"x":1}})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc["slots"].count(), 1u);
    EXPECT_EQ(doc["slots"][0]["slotid"].value(), "S2a");
    EXPECT_EQ(doc["slots"][0]["n"].value(), "12");
    EXPECT_EQ(doc["slots"][0]["b"].value(), "true");
    EXPECT_DOUBLE_EQ(doc["slots"][0]["f"].as_number(), 1.5);
    EXPECT_DOUBLE_EQ(doc["slots"][0]["s"].as_number(), 7);
    // Text that is not a number reads as 0, so as_number alone cannot tell it from a real 0.
    EXPECT_EQ(doc["slots"][0]["slotid"].as_number(), 0);
    EXPECT_EQ(doc["o"][0].to_string(), "1") << "object members by position";
    EXPECT_EQ(doc["o"].to_string(), R"({"x":1})");
    // Missing keys, positions out of range, indexing a value: empty nodes, never a throw.
    EXPECT_TRUE(doc["nope"].empty());
    EXPECT_TRUE(doc["slots"][5].empty());
    EXPECT_TRUE(doc["slots"][-1].empty());
    EXPECT_TRUE(doc["slots"][0]["slotid"]["deeper"][3].empty());
    EXPECT_EQ(doc["nope"]["more"].value(), "");
    EXPECT_EQ(doc["nope"].count(), 0u);
}

TEST(Json, MalformedTextGivesAnEmptyDocument) {
    // Very deep nesting must end in an empty document, not an exhausted stack; the balanced 60
    // levels below must still parse.
    std::string deep(100000, '[');
    std::string deep_ok = std::string(60, '[') + std::string(60, ']');
    for (std::string text : {std::string(""), std::string("{"), std::string("{\"slots\":[}"), std::string("\xff\xfe garbage"),
                             std::string("{\"a\":1} trailing"), deep, std::string(100000, '{'),
                             std::string("[\"\\ud800\"]")}) {
        JsonNode doc = JsonNode::parse(text);
        EXPECT_TRUE(doc.empty()) << text.substr(0, 20);
        EXPECT_EQ(doc["slots"].count(), 0u);
    }
    EXPECT_FALSE(JsonNode::parse(deep_ok).empty()) << "ordinary nesting is fine";
    // U+00E9 takes two bytes in UTF-8, C3 A9.
    EXPECT_EQ(JsonNode::parse(R"({"s":"\u00e9"})")["s"].value(), "\xc3\xa9");
}

}  // namespace
}  // namespace sky::test
