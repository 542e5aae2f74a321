/*
 * Table-driven tests of the pure wins and burn rule functions. Each case comes from a JSON file
 * whose path is the QM_WINS_CASES macro, grouped under keys such as "text", "name", "refusal",
 * "default_name" and "urn". The cases() function parses that file once and serves every test.
 * input() expands compact case strings, and refusal_of() turns a thrown ProblemError into the
 * message for one field, so a case only states the input and the expected text or code.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "base/http/problem.hpp"
#include "burn/urn.hpp"
#include "wins/rules.hpp"

namespace qm::test {
namespace {

namespace json = boost::json;

// The function-local static parses the file on the first call only. A file that can't be read or
// isn't a JSON object makes that first call throw, failing whichever test asks first.
const json::object& cases() {
  static const json::object all = [] {
    std::ifstream in(QM_WINS_CASES);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str()).as_object();
  }();
  return all;
}

// Long inputs are built rather than stored: "in" is repeated "times" times (1 when absent), then
// "append" is added once. For example, in "ab", times 3 and append "c" give "abababc".
std::string input(const json::object& c) {
  std::string out;
  const auto times = c.contains("times") ? c.at("times").as_int64() : 1;
  for (int i = 0; i < times; ++i) out += c.at("in").as_string();
  if (c.contains("append")) out += c.at("append").as_string();
  return out;
}

// The field message of a refusal, or empty when the body passed.
template <typename F>
std::string refusal_of(F decode, const char* field) {
  try {
    decode();
  } catch (const http::ProblemError& e) {
    // at(field) throws when the problem names only other fields, so a refusal on the wrong field
    // fails the test instead of passing. at(0) takes the first message.
    return e.problem().errors.at(field).at(0);
  }
  // An empty result means decode returned normally; any exception other than ProblemError
  // propagates.
  return {};
}

TEST(WinsRules, NoteTextsAreTrimmedAndBounded) {
  for (const auto& v : cases().at("text").as_array()) {
    const auto& c = v.as_object();
    const json::object body{{"text", input(c)}};
    SCOPED_TRACE(json::serialize(c));
    // Three case shapes are handled. An "error" of "empty" expects kTextRequired and any other
    // error value expects kTextTooLong. An "out" is compared exactly. Otherwise "out_length" is
    // compared in characters through http::characters, not in bytes.
    if (c.contains("error")) {
      const auto expected =
          c.at("error") == "empty" ? wins::message::kTextRequired : wins::message::kTextTooLong;
      EXPECT_EQ(refusal_of([&] { wins::decode_note(body); }, "text"), expected);
    } else if (c.contains("out")) {
      EXPECT_EQ(wins::decode_note(body).text, c.at("out").as_string());
    } else {
      EXPECT_EQ(http::characters(wins::decode_note(body).text), c.at("out_length").as_int64());
    }
  }
}

TEST(WinsRules, JarNamesAreTrimmedAndEmptyMeansTheDefault) {
  for (const auto& v : cases().at("name").as_array()) {
    const auto& c = v.as_object();
    const json::object body{{"name", input(c)}};
    SCOPED_TRACE(json::serialize(c));
    if (c.contains("error")) {
      EXPECT_EQ(refusal_of([&] { wins::decode_jar(body); }, "name"), wins::message::kNameTooLong);
      continue;
    }
    const auto name = wins::decode_jar(body).name;
    // The name is an optional of an optional: the outer value says the field was sent, and an
    // empty inner value means the default name.
    ASSERT_TRUE(name.has_value()) << "a sent name is a change";
    if (c.contains("out") && c.at("out").is_null()) {
      EXPECT_FALSE(name->has_value());
    } else if (c.contains("out")) {
      EXPECT_EQ(**name, c.at("out").as_string());
    } else {
      EXPECT_EQ(http::characters(**name), c.at("out_length").as_int64());
    }
  }
}

TEST(WinsRules, AFullOrClosedJarTakesNoNewNote) {
  for (const auto& v : cases().at("refusal").as_array()) {
    const auto& c = v.as_object();
    // A null code means the jar still accepts a note. The "none" substitution keeps a null from
    // reaching the std::string constructor when a code was expected.
    const char* code = wins::refusal_code(c.at("count").as_int64(), c.at("closed").as_bool());
    if (c.at("code").is_null()) {
      EXPECT_EQ(code, nullptr) << json::serialize(c);
    } else {
      EXPECT_EQ(std::string(code ? code : "none"), c.at("code").as_string()) << json::serialize(c);
    }
  }
  for (const auto& v : cases().at("default_name").as_array()) {
    EXPECT_EQ(wins::default_name(v.at("number").as_int64()), v.at("name").as_string());
  }
}

TEST(WinsRules, TheUrnFillsToItsCapacityWhileTheCountGrows) {
  for (const auto& v : cases().at("urn").as_array()) {
    const auto& c = v.as_object();
    auto urn_of = [](const json::value& o) {
      burn::Urn u;
      u.released = o.at("released").as_int64();
      u.in_urn = o.at("in_urn").as_int64();
      u.capacity = o.at("capacity").as_int64();
      u.scattered = o.at("scattered").as_int64();
      return u;
    };
    const auto before = urn_of(c.at("before"));
    // Only "burn" selects burnt; any other op runs scattered. Capacity is set but not compared
    // afterwards.
    const auto after = c.at("op") == "burn" ? burn::burnt(before, "2026-12-14T10:00:00.000Z")
                                            : burn::scattered(before, "2026-12-14T10:00:00.000Z");
    const auto expected = urn_of(c.at("after"));
    EXPECT_EQ(after.released, expected.released) << json::serialize(c);
    EXPECT_EQ(after.in_urn, expected.in_urn) << json::serialize(c);
    EXPECT_EQ(after.scattered, expected.scattered) << json::serialize(c);
  }
}

}  // namespace
}  // namespace qm::test
