// The application's device services: language, web addresses, quitting.
#include "engine/render/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace trio {

namespace {

// Keeps the application's device state in one process-wide record that the static Application
// methods read and change. OpenURL checks an address, records it and hands it to the installed
// opener; OpenWithDesktop can serve as that opener, starting a child process whose pid is kept
// until a later call reaps it. Separately, DetectSystemLanguage picks a locale name from the
// environment and SystemLanguageFromLocale turns it into a language, which takes effect only once
// passed to SetSystemLanguage. Nothing here takes a lock, so use from several threads needs
// outside ordering.
struct AppState {
    SystemLanguage language = SystemLanguage::English;
    Application::UrlOpener opener;
    std::string lastUrl;
    bool quit = false;
};

AppState& State() {
    // Built on first use, so code that runs during static initialisation can call in too.
    static AppState state;
    return state;
}

// Openers started and not yet seen to end; reaped whenever another starts.
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

void ReapChildren() {
    auto& children = Children();
    for (size_t i = 0; i < children.size();) {
        int status = 0;
        // With WNOHANG, 0 means still running. A pid (ended) or -1 (no such child to wait for)
        // both drop the entry. The last entry takes its place, so i stays put to check that one
        // next.
        if (waitpid(children[i], &status, WNOHANG) != 0) {
            children[i] = children.back();
            children.pop_back();
        } else {
            ++i;
        }
    }
}

// Only text is lowered, so prefix must be given in lower case. The cast matters because tolower is
// undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool Application::IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;  // no host
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 text in an address is accepted.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Line("OpenURL: refused an address that is not a plain http or https address");
        return false;
    }
    AppState& s = State();
    // Recorded before the opener runs, so the address stays recorded even when the opener returns
    // false.
    s.lastUrl = url;
    return s.opener ? s.opener(url) : true;
}

// The reference is to the shared record: the next accepted address or ResetHeadless changes what
// it reads. Copy the string to keep it.
const std::string& Application::lastOpenedURL() {
    return State().lastUrl;
}

void Application::SetUrlOpener(UrlOpener opener) {
    State().opener = std::move(opener);
}

// Only ResetHeadless lowers this flag again.
void Application::Quit() {
    State().quit = true;
}

bool Application::quitRequested() {
    return State().quit;
}

SystemLanguage Application::systemLanguage() {
    return State().language;
}

void Application::SetSystemLanguage(SystemLanguage language) {
    State().language = language;
}

std::string Application::systemLanguageName() {
    return std::string(EnumName(State().language));
}

void Application::ResetHeadless() {
    // The started openers' pids live outside AppState, so they survive this and can still be
    // reaped.
    State() = AppState();
    Screen::ResetHeadless();
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Drops the encoding and modifier: "de_DE.UTF-8" becomes "de_DE". When neither is there, npos
    // keeps the whole name.
    locale = locale.substr(0, locale.find_first_of(".@"));
    size_t sep = locale.find_first_of("_-");
    std::string code(locale.substr(0, sep));
    std::string region(sep == std::string_view::npos ? std::string_view{} : locale.substr(sep + 1));
    // Case is evened out before comparing, so "ZH-tw" becomes "zh" and "TW" and gives
    // ChineseTraditional.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // Chinese is the one language here whose region or script counts; "pt-BR" and "pt-PT" both
    // give Portuguese.
    if (code == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "HANT")
            return SystemLanguage::ChineseTraditional;
        if (region == "CN" || region == "SG" || region == "HANS") return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    // Several codes may share a language: "iw" and "in" are the older codes for Hebrew and
    // Indonesian, and "nb", "nn" and "no" all give Norwegian.
    static constexpr std::pair<std::string_view, SystemLanguage> codes[] = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
        {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
        {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
        {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
        {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
        {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
        {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
        {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    };
    // The whole code must match, so a three-letter code such as "deu" ends as Unknown.
    for (const auto& [name, language] : codes)
        if (code == name) return language;
    return SystemLanguage::Unknown;
}

SystemLanguage DetectSystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first filled one decides even if its language is
        // unknown: LC_ALL=C with LANG=de_DE gives Unknown.
        if (value && *value) return SystemLanguageFromLocale(value);
    }
    return SystemLanguage::Unknown;
}

bool OpenWithDesktop(const std::string& url) {
    ReapChildren();
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself instead of setting errno.
    // Success means the process was started, not that the address was opened.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Line("OpenURL: cannot start xdg-open: " + std::string(std::strerror(error)));
        return false;
    }
    // An ended child stays a zombie until it is waited for, so its pid is kept for ReapChildren.
    Children().push_back(pid);
    return true;
}

}  // namespace trio
