/*
 * Provides input streams over files and over memory or data-pack items, a zero-filled byte array,
 * and an adapter that turns a stream into a pack::ReadFn. A FileInputStream that cannot be opened
 * throws a lang::Exception allocated with new, which catchers release. Multi-byte reads return a
 * byte count, 0 at the end; the single-byte reads return -1 at the end.
 */
#include "media/InputStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "platform/Cp1252.h"
#include "media/ResourceFile.h"

using lang::String;

namespace {

// "\" separators become "/", and the Windows-1252 bytes UTF-8.
std::string nativePath(const String& path) {
    std::string p = platform::cp1252ToUtf8(std::string_view(path.c_str(), std::size_t(path.length())));
    // The conversion comes first, so only real backslash bytes are turned into "/".
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

}  // namespace

// ---- FileInputStream ----

FileInputStream::FileInputStream(const char* path) { open(String(path)); }

FileInputStream::FileInputStream(const String& path) { open(path); }

FileInputStream::FileInputStream(const String& name, const String& dir) {
    String path = dir;
    // A backslash joins directory and name; nativePath later turns it into "/".
    if (path.length() > 0 && !path.endsWith("\\")) path += '\\';
    path += name;
    open(path);
}

void FileInputStream::open(const String& path) {
    std::string native = nativePath(path);
    file_ = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
    struct stat st;
    // A directory, or a file that fstat cannot inspect, is closed again and counts as failing to
    // open.
    if (file_ && (fstat(fileno(file_), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!file_) throw new lang::Exception(String("Error Opening ") + path);
}

FileInputStream::~FileInputStream() { close(); }

int FileInputStream::read(void* buffer, int offset, int length) {
    // The offset is added to the buffer without any check.
    if (!file_ || length <= 0) return 0;
    return static_cast<int>(std::fread(static_cast<char*>(buffer) + offset, 1, std::size_t(length), file_));
}

int FileInputStream::read() {
    if (!file_) return -1;
    int c = std::fgetc(file_);
    // ferror separates a read error, which throws, from a normal end, which returns -1.
    if (c == EOF && std::ferror(file_)) throw new lang::Exception("File error");
    return c == EOF ? -1 : c;
}

void FileInputStream::close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void FileInputStream::reset() {
    if (file_) std::fseek(file_, 0, SEEK_SET);
}

int FileInputStream::skip(int n) {
    if (!file_) return 0;
    long before = std::ftell(file_);
    std::fseek(file_, n, SEEK_CUR);
    long after = std::ftell(file_);
    // The distance is measured with ftell, and it is 0 when either position cannot be read.
    return before < 0 || after < 0 ? 0 : static_cast<int>(after - before);
}

long long FileInputStream::size() const {
    struct stat st;
    // Reports 0 when the stream is closed or fstat fails.
    if (!file_ || fstat(fileno(file_), &st) != 0) return 0;
    return st.st_size;
}

void FileInputStream::seek(long long position) {
    if (file_) std::fseek(file_, static_cast<long>(position), SEEK_SET);
}

// ---- ByteArrayInputStream ----

ByteArrayInputStream::ByteArrayInputStream(const void* data, int size)
    : data_(static_cast<const unsigned char*>(data)), size_(data ? std::max(size, 0) : 0) {}

ByteArrayInputStream::ByteArrayInputStream(const String& resourceName) {
    // A leading "+" is stripped, and data and size are set only when an item is found.
    String name = resourceName.startsWith("+") ? resourceName.substring(1) : resourceName;
    item_ = ResourceFile::findItem(ResourceFile::getFirst(), name, false);
    if (item_) {
        data_ = static_cast<const unsigned char*>(item_->getData());
        size_ = item_->getSize();
    }
}

ByteArrayInputStream::~ByteArrayInputStream() {
    // Releases the item reference that this stream holds while it reads the item's data.
    if (item_) item_->release();
}

int ByteArrayInputStream::read(void* buffer, int offset, int length) {
    // n is at most 0 at the end or for a non-positive length, and then nothing is copied.
    int n = std::min(length, size_ - position_);
    if (n <= 0) return 0;
    std::memcpy(static_cast<char*>(buffer) + offset, data_ + position_, std::size_t(n));
    position_ += n;
    return n;
}

int ByteArrayInputStream::read() { return position_ < size_ ? data_[position_++] : -1; }

void ByteArrayInputStream::close() {}

void ByteArrayInputStream::reset() { position_ = 0; }

int ByteArrayInputStream::skip(int n) {
    // Clamped to the data at both ends.
    long long target = std::clamp<long long>(static_cast<long long>(position_) + n, 0, size_);
    // The result is negative for backward skips: at position 3, skipping -10 clamps to 0 and
    // returns -3.
    int moved = static_cast<int>(target - position_);
    position_ = static_cast<int>(target);
    return moved;
}

// ---- ByteArray ----

ByteArray::ByteArray(int length)
    : data_(new unsigned char[std::size_t(std::max(length, 0)) + 1]()), length_(std::max(length, 0)) {}

// Null data gives an empty array. Every array has one extra zero byte past its length.
ByteArray::ByteArray(const void* data, int length) : ByteArray(data ? length : 0) {
    if (length_) std::memcpy(data_, data, std::size_t(length_));
}

ByteArray::~ByteArray() { delete[] data_; }

// ---- adapters ----

pack::ReadFn streamReader(InputStream* in) {
    return [in](void* buf, std::size_t n) -> std::size_t {
        // Requests are capped at INT_MAX, and a negative result becomes 0, which readers treat as
        // the end.
        int want = static_cast<int>(std::min<std::size_t>(n, INT_MAX));
        int got = in->read(buf, 0, want);
        return got > 0 ? std::size_t(got) : 0;
    };
}
