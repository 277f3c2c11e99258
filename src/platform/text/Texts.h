#pragma once
// Every text a player sees, by key, in the language in use: the table data/texts/<language>.json
// over English's. A key the language lacks falls back to English (one log line per key); a table
// that cannot be read leaves English in force; a key no table has shows as the key itself.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/TextTable.h"

class Texts {
public:
    static constexpr const char* DEFAULT_LANGUAGE = "en";
    /// The languages the game ships a table for, English first.
    static const std::vector<std::string>& KnownLanguages();
    /// True for a code of KnownLanguages().
    static bool IsKnown(std::string_view language);

    /// The message of `key` in the language in use.
    static std::string Get(std::string_view key);
    /// The same with its arguments put in (amounts written by the caller in the game's notation).
    static std::string Format(std::string_view key, const std::vector<TextArg>& args);

    /// The message of `key` in the language in use, or `fallback` (the design data's own English)
    /// where that language has none: logged once per key unless the language is English.
    static std::string GetOr(std::string_view key, const std::string& fallback);

    /// The message of `key` in `language` (no fallback beyond English): a language's own name
    /// ("language.name") for the language picker.
    static std::string GetIn(std::string_view language, std::string_view key);

    /// Uses `language`'s table from now on (read on first use); an unknown code or a table that
    /// cannot be read leaves English, with a log line. Returns the language in use.
    static std::string SetLanguage(std::string_view language);
    /// "en", "de": the language in use.
    static std::string Language();

    /// The language of a POSIX locale name ("de_DE.UTF-8" -> "de", "C" -> ""), lower case.
    static std::string LanguageOfLocale(std::string_view locale);
    /// The device's language: the first of LC_ALL, LC_MESSAGES and LANG that is set, as a known
    /// language, English otherwise (the browser build hands the page's language in instead).
    static std::string DeviceLanguage();
    /// The device's locale as the browser page hands it over ("de-AT"); empty (the default) reads
    /// the environment instead.
    static void SetDeviceLocale(std::string locale);
    /// The locale set above, else the first of LC_ALL, LC_MESSAGES and LANG that is set ("" for none).
    static std::string DeviceLocale();
    /// True once a page has handed its locale over.
    static bool HasDeviceLocale();

    /// Where the tables are read; empty (the default) is Paths::DataDir() + "/texts". Drops every
    /// table read so far.
    static void SetFolder(std::string folder);
    /// The path of `language`'s table.
    static std::string TablePath(std::string_view language);
};
