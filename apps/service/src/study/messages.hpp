/*
 * Holds the study desk's field and problem texts. The English texts are what the code throws.
 * kGerman pairs each text it lists with a German one, and install registers it through
 * in.messages. Most entries name their English side through the constants here. The last four use
 * literal texts thrown elsewhere, such as "No such topic." from change_topic_field.
 */
#pragma once

#include "base/text/field_messages.hpp"

// The study desk's field messages and problem texts in English; install.cpp
// carries them in German.
namespace qm::study::message {

inline constexpr const char* kNameRequired = "Please enter a name.";
inline constexpr const char* kFillIn = "Please fill in this field.";
// The numbers here live only in text; the checks that use these messages must enforce the same
// limits for the texts to be true.
inline constexpr const char* kAtMost40 = "Please use at most 40 characters.";
inline constexpr const char* kAtMost80 = "Please use at most 80 characters.";
inline constexpr const char* kAtMost120 = "Please use at most 120 characters.";
inline constexpr const char* kAtMost200 = "Please use at most 200 characters.";
inline constexpr const char* kAtMost500 = "Please use at most 500 characters.";
inline constexpr const char* kAtMost1000 = "Please use at most 1,000 characters.";
inline constexpr const char* kAtMost5000 = "Please use at most 5,000 characters.";
inline constexpr const char* kIconUnknown = "Please choose one of the icons.";
// Status names are given as clients send them, so the German text keeps them unchanged.
inline constexpr const char* kStatusUnknown =
    "The status is one of not_started, exploring, can_explain and can_apply.";
// The field names are request keys, so they too stay in English in the German text.
inline constexpr const char* kOneTopicField =
    "Send exactly one of status, goal, known, unclear and next_time.";
inline constexpr const char* kNoSuchArea = "There is no such area.";
inline constexpr const char* kNoSuchTopic = "There is no such topic.";
inline constexpr const char* kNoSuchSession = "There is no such study session.";
// States the allowed plan ranges in minutes.
inline constexpr const char* kPlanRange =
    "A plan has 1 to 12 intervals of 5 to 180 minutes and breaks of 1 to 60 minutes.";
inline constexpr const char* kIsoTime = "An ISO-8601 time is expected.";
inline constexpr const char* kClockTime = "A time HH:MM is expected.";
inline constexpr const char* kExamName = "Give the exam a name.";
inline constexpr const char* kExamDate = "Pick the day of the exam.";
// Goes with the study_deleted code, the answer to any write onto a soft-deleted row.
inline constexpr const char* kDeleted = "This was deleted and cannot be restored.";
inline constexpr const char* kSessionRunning = "A study session is already running.";
inline constexpr const char* kSessionEnded = "This study session has already ended.";

// The English side of each pair must equal the thrown text character for character. Where an entry
// names a constant, changing that constant keeps the pair in step.
inline constexpr text::Translation kGerman[] = {
    {kNameRequired, "Bitte gib einen Namen ein."},
    {kAtMost40, "Bitte verwende höchstens 40 Zeichen."},
    {kAtMost80, "Bitte verwende höchstens 80 Zeichen."},
    {kAtMost120, "Bitte verwende höchstens 120 Zeichen."},
    {kAtMost200, "Bitte verwende höchstens 200 Zeichen."},
    {kAtMost500, "Bitte verwende höchstens 500 Zeichen."},
    {kAtMost1000, "Bitte verwende höchstens 1.000 Zeichen."},
    {kAtMost5000, "Bitte verwende höchstens 5.000 Zeichen."},
    {kIconUnknown, "Bitte wähle eines der Symbole."},
    {kStatusUnknown, "Der Stand ist not_started, exploring, can_explain oder can_apply."},
    {kOneTopicField, "Sende genau eines von status, goal, known, unclear und next_time."},
    {kNoSuchArea, "Diesen Bereich gibt es nicht."},
    {kNoSuchTopic, "Dieses Thema gibt es nicht."},
    {kNoSuchSession, "Diese Lerneinheit gibt es nicht."},
    {kPlanRange,
     "Ein Plan hat 1 bis 12 Intervalle von 5 bis 180 Minuten und Pausen von 1 bis 60 Minuten."},
    {kExamName, "Gib der Prüfung einen Namen."},
    {kExamDate, "Wähle den Tag der Prüfung."},
    {kDeleted, "Das wurde gelöscht und lässt sich nicht wiederherstellen."},
    {kSessionRunning, "Es läuft schon eine Lerneinheit."},
    {kSessionEnded, "Diese Lerneinheit ist schon beendet."},
    {"No such area.", "Diesen Bereich gibt es nicht."},
    {"No such topic.", "Dieses Thema gibt es nicht."},
    {"No such to-do.", "Diese Aufgabe gibt es nicht."},
    {"No such exam.", "Diese Prüfung gibt es nicht."},
};

}  // namespace qm::study::message
