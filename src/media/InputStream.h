// Byte streams: files on disk and byte ranges in memory (pack items).
#ifndef BRISKLANE_MEDIA_INPUTSTREAM_H
#define BRISKLANE_MEDIA_INPUTSTREAM_H

#include <cstdio>

#include "lang/Object.h"
#include "media/PackFormat.h"

class ResourceItem;

class InputStream : public lang::Object {
    LANG_CLASS(InputStream, lang::Object)

    // Reads up to length bytes into buffer + offset; returns the count read,
    // 0 when nothing is left.
    virtual int read(void* buffer, int offset, int length) = 0;
    // The next byte as 0..255, or -1 at the end.
    virtual int read() = 0;
    virtual void close() = 0;
    // Back to the first byte.
    virtual void reset() = 0;
    // Moves n bytes (negative moves back); returns how far it moved.
    virtual int skip(int n) = 0;
};

class FileInputStream : public InputStream {
    LANG_CLASS(FileInputStream, InputStream)

    // Each opens the file for reading or throws "Error Opening " + path. Paths
    // are Windows-1252 and may use "\" as separator; both are translated for
    // the file system.
    explicit FileInputStream(const char* path);
    explicit FileInputStream(const lang::String& path);
    // The path is dir, then "\" unless dir is empty or already ends with one, then name.
    FileInputStream(const lang::String& name, const lang::String& dir);
    ~FileInputStream() override;

    int read(void* buffer, int offset, int length) override;
    // Throws "File error" when the file is in an error state.
    int read() override;
    void close() override;
    void reset() override;
    int skip(int n) override;

    // Byte count of the file (0 once closed).
    long long size() const;
    // Moves to an absolute position.
    void seek(long long position);

private:
    void open(const lang::String& path);

    std::FILE* file_ = nullptr;
};

class ByteArrayInputStream : public InputStream {
    LANG_CLASS(ByteArrayInputStream, InputStream)

    // Reads size bytes at data without owning them.
    ByteArrayInputStream(const void* data, int size);
    // Reads the pack item of that name (one leading "+" dropped), looked up
    // uncached; empty when there is no such item.
    explicit ByteArrayInputStream(const lang::String& resourceName);
    ~ByteArrayInputStream() override;

    int read(void* buffer, int offset, int length) override;
    int read() override;
    void close() override;
    void reset() override;
    int skip(int n) override;

    int getSize() const { return size_; }
    int getPosition() const { return position_; }

private:
    const unsigned char* data_ = nullptr;
    int size_ = 0;
    int position_ = 0;
    ResourceItem* item_ = nullptr;
};

// A plain holder of an owned byte buffer.
class ByteArray : public lang::Object {
    LANG_CLASS(ByteArray, lang::Object)

    // length zero bytes.
    explicit ByteArray(int length);
    // A copy of length bytes at data.
    ByteArray(const void* data, int length);
    ~ByteArray() override;
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;

    unsigned char* getData() { return data_; }
    const unsigned char* getData() const { return data_; }
    int getLength() const { return length_; }

private:
    unsigned char* data_;
    int length_;
};

// Adapts a stream to the pack-format readers (block reads until the end).
pack::ReadFn streamReader(InputStream* in);

#endif
