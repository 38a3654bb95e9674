// The application and its device: the system language, opening a web address
// in the system browser, and quitting.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Fields.h"

namespace trio {

// System languages, named as the platform names them ("English", "German").
enum class SystemLanguage {
    Unknown,
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

template <>
struct EnumNames<SystemLanguage> {
    static constexpr std::pair<SystemLanguage, std::string_view> entries[] = {
        {SystemLanguage::Unknown, "Unknown"},
        {SystemLanguage::Afrikaans, "Afrikaans"},
        {SystemLanguage::Arabic, "Arabic"},
        {SystemLanguage::Basque, "Basque"},
        {SystemLanguage::Belarusian, "Belarusian"},
        {SystemLanguage::Bulgarian, "Bulgarian"},
        {SystemLanguage::Catalan, "Catalan"},
        {SystemLanguage::Chinese, "Chinese"},
        {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
        {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
        {SystemLanguage::Czech, "Czech"},
        {SystemLanguage::Danish, "Danish"},
        {SystemLanguage::Dutch, "Dutch"},
        {SystemLanguage::English, "English"},
        {SystemLanguage::Estonian, "Estonian"},
        {SystemLanguage::Faroese, "Faroese"},
        {SystemLanguage::Finnish, "Finnish"},
        {SystemLanguage::French, "French"},
        {SystemLanguage::German, "German"},
        {SystemLanguage::Greek, "Greek"},
        {SystemLanguage::Hebrew, "Hebrew"},
        {SystemLanguage::Hungarian, "Hungarian"},
        {SystemLanguage::Icelandic, "Icelandic"},
        {SystemLanguage::Indonesian, "Indonesian"},
        {SystemLanguage::Italian, "Italian"},
        {SystemLanguage::Japanese, "Japanese"},
        {SystemLanguage::Korean, "Korean"},
        {SystemLanguage::Latvian, "Latvian"},
        {SystemLanguage::Lithuanian, "Lithuanian"},
        {SystemLanguage::Norwegian, "Norwegian"},
        {SystemLanguage::Polish, "Polish"},
        {SystemLanguage::Portuguese, "Portuguese"},
        {SystemLanguage::Romanian, "Romanian"},
        {SystemLanguage::Russian, "Russian"},
        {SystemLanguage::SerboCroatian, "SerboCroatian"},
        {SystemLanguage::Slovak, "Slovak"},
        {SystemLanguage::Slovenian, "Slovenian"},
        {SystemLanguage::Spanish, "Spanish"},
        {SystemLanguage::Swedish, "Swedish"},
        {SystemLanguage::Thai, "Thai"},
        {SystemLanguage::Turkish, "Turkish"},
        {SystemLanguage::Ukrainian, "Ukrainian"},
        {SystemLanguage::Vietnamese, "Vietnamese"},
    };
};

// The running application. Without a window: the language is English, web
// addresses are only recorded, and quitting only raises quitRequested.
class Application {
  public:
    // Opens a web address with the opener in use (see SetUrlOpener). Only
    // http:// and https:// addresses with a host and without spaces or control
    // characters are passed on; anything else is refused with a log line.
    // Returns whether the opener accepted it.
    static bool OpenURL(const std::string& url);
    // Whether an address is one OpenURL passes on.
    static bool IsWebAddress(std::string_view url);
    // The last address passed to the opener; empty before the first.
    static const std::string& lastOpenedURL();
    // Who opens accepted addresses: headless, nobody (they are only recorded);
    // the desktop sets OpenWithDesktop. An empty function restores headless.
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);

    // Asks the application to end; the frame loop stops after the frame.
    static void Quit();
    static bool quitRequested();

    // The device's language; English headless.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    // The platform's name of the device's language ("German").
    static std::string systemLanguageName();

    // Back to the headless device: the screen (Screen::ResetHeadless), the
    // pointer shown, English, no opener, no quit asked for.
    static void ResetHeadless();
};

// The language of a locale name such as "de_DE.UTF-8" or "pt-BR"; Unknown for
// "C", "POSIX", an empty name or an unknown code.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);
// The language of this process's locale settings (LC_ALL, then LC_MESSAGES,
// then LANG); Unknown when none is set.
SystemLanguage DetectSystemLanguage();

// Opens an address with the desktop's opener (xdg-open), the address passed
// as its one argument with no shell in between; false (with a log line) when
// the opener cannot be started. The opener runs on its own.
bool OpenWithDesktop(const std::string& url);

}  // namespace trio
