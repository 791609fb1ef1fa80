/*
 * Keeps one process-wide font face name behind a mutex; readers get a copy taken under the lock,
 * so a concurrent setter never changes it while it is read.
 */
#include "platform/DefaultFontFace.h"

#include <mutex>

namespace platform {

namespace {
std::mutex faceMutex;
std::string& face() {
    static std::string name = "Arial";
    return name;
}
}  // namespace

std::string defaultFontFace() {
    std::lock_guard lock(faceMutex);
    return face();
}

void setDefaultFontFace(const std::string& name) {
    std::lock_guard lock(faceMutex);
    face() = name;
}

}  // namespace platform
