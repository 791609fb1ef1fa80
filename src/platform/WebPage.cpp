/*
 * Connects the game to the web page around it in browser builds, and reduces every call to a stub
 * elsewhere. Strings go to the page through malloc'd copies because MAIN_THREAD_ASYNC_EM_ASM
 * returns before the main thread runs the script. The script reads each copy with UTF8ToString and
 * releases it with _free. Hooks on Module are called only when the page defines them.
 */
#include "platform/WebPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

namespace {
// A copy the main thread frees once its script has read it.
char* copyForPage(const std::string& s) {
    // size()+1 copies the terminating null, which UTF8ToString needs.
    char* c = static_cast<char*>(std::malloc(s.size() + 1));
    if (c) std::memcpy(c, s.c_str(), s.size() + 1);
    return c;
}
}  // namespace

bool inWebPage() { return true; }

bool pageWantsState() {
    // Read once and cached. It counts as set when it is present, non-empty and not "0".
    static const bool wanted = [] {
        const char* v = std::getenv("BRISKLANE_STATE_PAGE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return wanted;
}

void publishPageState(const std::string& text) {
    char* c = copyForPage(text);
    // If allocation fails, nothing is queued and the state is dropped.
    if (!c) return;
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            globalThis.brisklaneState = UTF8ToString($0);
            _free($0);
        },
        c);
}

void persistStorage() {
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.brisklanePersist) Module.brisklanePersist();
    });
}

void showPageMessage(const std::string& title, const std::string& text) {
    char* t = copyForPage(title);
    char* m = copyForPage(text);
    // If either copy failed, both are freed, since free accepts null.
    if (!t || !m) {
        std::free(t);
        std::free(m);
        return;
    }
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            const title = UTF8ToString($0);
            const text = UTF8ToString($1);
            _free($0);
            _free($1);
            if (Module.brisklaneMessage) Module.brisklaneMessage(title, text);
            else console.error(title + ": " + text);
        },
        t, m);
}

void openPageAddress(const std::string& utf8Address) {
    char* a = copyForPage(utf8Address);
    if (!a) return;
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            const address = UTF8ToString($0);
            _free($0);
            window.open(address, "_blank", "noopener");
        },
        a);
}

void setPageFullScreen(bool on) {
    // Synchronous, unlike the others: the script runs before the call returns.
    EM_ASM(
        {
            if (Module.brisklaneFullScreen) Module.brisklaneFullScreen(!!$0);
        },
        on ? 1 : 0);
}

bool isPageFullScreen() {
    // Also reports true while a full-screen request is waiting for the player's input.
    return EM_ASM_INT({ return (document.fullscreenElement || Module.brisklaneWantsFullScreen) ? 1 : 0; }) != 0;
}

#else

// Desktop builds: no page, so every call is a stub.
bool inWebPage() { return false; }
bool pageWantsState() { return false; }
void publishPageState(const std::string&) {}
void persistStorage() {}
void showPageMessage(const std::string&, const std::string&) {}
void openPageAddress(const std::string&) {}
void setPageFullScreen(bool) {}
bool isPageFullScreen() { return false; }

#endif

}  // namespace platform
