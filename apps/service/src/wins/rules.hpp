#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "base/http/body_reader.hpp"

namespace qm::wins {

// A jar holds this many notes; the note that fills it closes it.
inline constexpr std::int64_t kCapacity = 30;
inline constexpr std::size_t kTextMax = 500;
inline constexpr std::size_t kNameMax = 60;

namespace message {
inline constexpr const char* kTextRequired = "Please fill in this field.";
inline constexpr const char* kTextTooLong = "Please use at most 500 characters.";
inline constexpr const char* kNameTooLong = "Please use at most 60 characters.";
inline constexpr const char* kNoSuchJar = "There is no such jar.";
inline constexpr const char* kJarFull = "This jar is full: 30 little wins.";
inline constexpr const char* kJarClosed = "This jar is complete and stays on your shelf as it is.";
inline constexpr const char* kDeleted = "This little win was deleted and cannot be restored.";
}  // namespace message

// The body of PUT /wins/memories/{id}: the trimmed text, and the jar a new
// note goes into when one is named (an id that is no UUID names no jar of
// this account). Throws the field refusal.
struct NoteFields {
  std::string text;
  std::optional<std::string> jar_id;
  bool jar_unknown = false;
};
NoteFields decode_note(const boost::json::object& body);

// The body of PATCH /wins/jars/{id}: `name` absent (nullopt), cleared (an
// empty inner value) or set (trimmed); `featured` true features the jar.
struct JarFields {
  http::Sent<std::string> name;
  bool featured = false;
};
JarFields decode_jar(const boost::json::object& body);

// Why a new note may not go into a jar holding `count` notes, or null.
// A jar with thirty is full whether or not it was closed since.
const char* refusal_code(std::int64_t count, bool closed);

// The name a jar without one shows: "Jar No. 01".
std::string default_name(std::int64_t number);

}  // namespace qm::wins
