#pragma once
// A libxml2 text writer on a file whose every call is checked. The first
// failure (of libxml2 or of the file underneath: a full disk, a closed
// descriptor) is kept as the writer's error and every later call does nothing,
// so an export can check once where it matters and never ships a truncated
// document as a success. Texts are cleaned before libxml2 sees them: invalid
// UTF-8 becomes U+FFFD and characters XML 1.0 does not allow are dropped, so
// the document always parses. Not thread-safe: one thread at a time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Error.h"

typedef struct _xmlTextWriter xmlTextWriter;

class VLExportXMLWriter {
  public:
    // Opens (truncating) the file; nullptr with the error when it cannot be opened.
    static std::unique_ptr<VLExportXMLWriter> open(const std::filesystem::path& path,
                                                   base::Error* error = nullptr);
    ~VLExportXMLWriter();
    VLExportXMLWriter(const VLExportXMLWriter&) = delete;
    VLExportXMLWriter& operator=(const VLExportXMLWriter&) = delete;

    // A text handed to the writer: a literal or a string, NUL-terminated either
    // way, so clean texts go to libxml2 without a copy.
    struct Text {
        Text(const char* text) : data(text), size(std::char_traits<char>::length(text)) {}
        Text(const std::string& text) : data(text.c_str()), size(text.size()) {}
        const char* data;
        size_t size;
    };

    // Indentation on, with a single blank as the indent string.
    void setIndent();
    // No encoding declared when encoding is empty.
    void startDocument(const char* encoding);
    void writeDTD(const char* name, Text internalSubset);
    void startElement(const char* name);
    void endElement();
    void writeAttribute(const char* name, Text value);
    void writeAttributeNS(const char* prefix, const char* localName, Text value);
    // An element holding only text.
    void writeElement(const char* name, Text text);
    void writeString(Text text);
    void startPI(const char* target);
    void endPI();
    // Ends every open element and the document.
    void endDocument();
    // Flushes libxml2's buffer and the file's and closes it. Further calls do
    // nothing. Answers whether everything written so far reached the file. (No
    // sync: the documents are packed into the archive at once, and the
    // archive's own write is checked.)
    bool close();

    bool failed() const { return error_.has_value(); }
    const std::optional<base::Error>& error() const { return error_; }

    // The text with invalid UTF-8 replaced by U+FFFD and characters outside
    // XML 1.0's Char production removed.
    static std::string sanitizedText(std::string_view text);
    static void sanitize(std::string& out, std::string_view text);
    // Whether text needs no cleaning (plain ASCII without control characters is
    // the common case; anything else is checked in full).
    static bool isClean(std::string_view text);

    // For tests: every writer opened afterwards fails once it has written this
    // many bytes to its file, as a full disk would; nullopt turns it off.
    static void setFailureAfterBytesForTesting(std::optional<int64_t> bytes);

  private:
    struct Sink;
    VLExportXMLWriter(std::unique_ptr<Sink> sink, xmlTextWriter* writer);
    // Records a failed libxml2 call (result < 0) as the writer's error.
    void check(int result, const char* call);
    bool usable() const { return writer_ != nullptr && !error_; }

    std::unique_ptr<Sink> sink_;
    xmlTextWriter* writer_ = nullptr;
    std::optional<base::Error> error_;
    // The cleaned text when a value needs it; NUL-terminated.
    const char* cleaned(Text text);
    std::string value_;  // reused, so writing allocates nothing once warm
};
