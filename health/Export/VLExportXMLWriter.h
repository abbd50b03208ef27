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

    // Indentation on, with a single blank as the indent string.
    void setIndent();
    // No encoding declared when encoding is empty.
    void startDocument(std::string_view encoding);
    void writeDTD(std::string_view name, std::string_view internalSubset);
    void startElement(std::string_view name);
    void endElement();
    void writeAttribute(std::string_view name, std::string_view value);
    void writeAttributeNS(std::string_view prefix, std::string_view localName,
                          std::string_view value);
    // An element holding only text.
    void writeElement(std::string_view name, std::string_view text);
    void writeString(std::string_view text);
    void startPI(std::string_view target);
    void endPI();
    // Ends every open element and the document.
    void endDocument();
    // Flushes libxml2's buffer and the file's, syncs the file to disk and closes
    // it. Further calls do nothing. Answers whether everything written so far
    // reached the file.
    bool close();

    bool failed() const { return error_.has_value(); }
    const std::optional<base::Error>& error() const { return error_; }

    // The text with invalid UTF-8 replaced by U+FFFD and characters outside
    // XML 1.0's Char production removed.
    static std::string sanitizedText(std::string_view text);
    static void sanitize(std::string& out, std::string_view text);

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
    std::string name_;   // reused for names,
    std::string value_;  // and for values, so writing allocates nothing once warm
};
