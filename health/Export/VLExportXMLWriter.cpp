/*
 * Writes one XML document to a file through libxml2's text writer and turns its return codes into
 * a single remembered error. Opening creates the file and gives libxml2 a Sink as its output
 * callbacks; the write methods then clean their text and pass it to libxml2, whose buffer drains
 * into the Sink. Both libxml2 and stdio buffer, so a disk error can surface several calls after
 * the text that met it. Only the result of close() therefore tells whether the whole document was
 * written.
 */
#include "Export/VLExportXMLWriter.h"

#include <libxml/xmlwriter.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Domain and code have the same values as VLExportErrorDomain and VLExportErrorCodeFailed in the
// manager's header; keep them equal, so that a writer's failure reads like any other failed run.
constexpr const char* kExportErrorDomain = "HealthExport";
constexpr int64_t kExportErrorCode = 100;

// Process-wide test limit in bytes, where a negative value means no limit. A sink copies it when
// its file is opened.
std::atomic<int64_t> failureAfterBytes{-1};
constexpr size_t kFileBufferSize = 1 << 20;

// The characters XML 1.0 allows: tab, line feed and carriage return are the only ones below 0x20,
// and surrogates, U+FFFE and U+FFFF are left out.
bool isXMLChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Encodes one code point in one to four bytes. The only caller passes U+FFFD, which takes the
// three-byte branch and gives EF BF BD.
void appendUTF8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// The file under libxml2's output buffer; it remembers the first failure.
struct VLExportXMLWriter::Sink {
    FILE* file = nullptr;
    std::filesystem::path path;
    int64_t written = 0;
    int64_t failAfter = -1;
    int error = 0;  // errno of the first failure
    bool closed = false;

    // Output callback of libxml2: answers the full length or -1. After the first failure or after
    // closing it refuses everything, so no later text can land behind a gap.
    static int write(void* context, const char* buffer, int length) {
        auto* sink = static_cast<Sink*>(context);
        if (sink->error != 0 || sink->closed) {
            return -1;
        }
        size_t allowed = static_cast<size_t>(length);
        // With a limit of 10, 8 bytes written and 5 more arriving, only 2 are let through. The
        // file then ends exactly at the limit, as on a disk that fills up.
        if (sink->failAfter >= 0 && sink->written + length > sink->failAfter) {
            allowed = static_cast<size_t>(std::max<int64_t>(0, sink->failAfter - sink->written));
        }
        const size_t done = allowed > 0 ? std::fwrite(buffer, 1, allowed, sink->file) : 0;
        sink->written += static_cast<int64_t>(done);
        if (done < static_cast<size_t>(length)) {
            // Fewer bytes than allowed is a real write error; all allowed bytes written but fewer
            // than asked means the test limit was hit, reported as a full disk.
            sink->error = done < allowed ? (errno != 0 ? errno : EIO) : ENOSPC;
            return -1;
        }
        return length;
    }

    static int close(void* context) {
        auto* sink = static_cast<Sink*>(context);
        return sink->finish() ? 0 : -1;
    }

    // Safe to call twice: libxml2 calls it through the close callback and close() calls it again
    // for the result. The file is closed even after an error, and the first errno is kept.
    bool finish() {
        if (closed) {
            return error == 0;
        }
        closed = true;
        if (std::fflush(file) != 0 && error == 0) {
            error = errno != 0 ? errno : EIO;
        }
        if (std::fclose(file) != 0 && error == 0) {
            error = errno != 0 ? errno : EIO;
        }
        file = nullptr;
        return error == 0;
    }
};

std::unique_ptr<VLExportXMLWriter> VLExportXMLWriter::open(const std::filesystem::path& path,
                                                           base::Error* error) {
    auto sink = std::make_unique<Sink>();
    sink->path = path;
    sink->failAfter = failureAfterBytes.load();
    sink->file = std::fopen(path.c_str(), "wb");
    if (sink->file != nullptr) {
        // libxml2 hands over about 4 KB at a time; a larger buffer saves most
        // of the system calls of a document of many megabytes.
        std::setvbuf(sink->file, nullptr, _IOFBF, kFileBufferSize);
    }
    if (sink->file == nullptr) {
        if (error != nullptr) {
            *error = base::Error::withDescription(
                kExportErrorDomain, kExportErrorCode,
                "Could not open " + path.filename().string() + ": " + std::strerror(errno));
        }
        return nullptr;
    }
    // libxml2 keeps the bare sink pointer. Moving the unique_ptr later does not move the Sink
    // itself, so the pointer stays valid as long as the writer is freed before the sink.
    xmlOutputBufferPtr buffer =
        xmlOutputBufferCreateIO(&Sink::write, &Sink::close, sink.get(), nullptr);
    xmlTextWriterPtr writer = buffer != nullptr ? xmlNewTextWriter(buffer) : nullptr;
    if (writer == nullptr) {
        // Closing the buffer runs the close callback, which closes the file; without a buffer no
        // callback exists and the file must be closed here.
        if (buffer != nullptr) {
            xmlOutputBufferClose(buffer);
        } else {
            sink->finish();
        }
        if (error != nullptr) {
            *error = base::Error::withDescription(kExportErrorDomain, kExportErrorCode,
                                                  "Could not start the XML writer");
        }
        return nullptr;
    }
    return std::unique_ptr<VLExportXMLWriter>(new VLExportXMLWriter(std::move(sink), writer));
}

VLExportXMLWriter::VLExportXMLWriter(std::unique_ptr<Sink> sink, xmlTextWriter* writer)
    : sink_(std::move(sink)), writer_(writer) {}

VLExportXMLWriter::~VLExportXMLWriter() {
    // Must run before the members are destroyed, since freeing the libxml2 writer still writes
    // through the sink.
    close();
}

// libxml2 answers a negative number on failure. Only the first failure is kept, as later ones
// usually just follow from it; the sink's errno adds the cause when the file was at fault.
void VLExportXMLWriter::check(int result, const char* call) {
    if (result >= 0 || error_) {
        return;
    }
    std::string what = std::string(call) + " failed on " + sink_->path.filename().string();
    if (sink_->error != 0) {
        what += ": " + std::string(std::strerror(sink_->error));
    }
    error_ = base::Error::withDescription(kExportErrorDomain, kExportErrorCode, what);
}

// Returns a C string, so clean text must be NUL-terminated at its size: libxml2 reads up to the
// NUL. Text that needs cleaning goes into value_, and the pointer then holds only until the next
// call, so use it at once and never two in one libxml2 call.
const char* VLExportXMLWriter::cleaned(Text text) {
    const std::string_view view(text.data, text.size);
    if (isClean(view)) {
        return text.data;
    }
    sanitize(value_, view);
    return value_.c_str();
}

void VLExportXMLWriter::setIndent() {
    if (!usable()) {
        return;
    }
    check(xmlTextWriterSetIndent(writer_, 1), "xmlTextWriterSetIndent");
    check(xmlTextWriterSetIndentString(writer_, BAD_CAST " "), "xmlTextWriterSetIndentString");
}

void VLExportXMLWriter::startDocument(const char* encoding) {
    if (!usable()) {
        return;
    }
    // An empty encoding becomes null, which makes libxml2 leave the encoding out of the XML
    // declaration. The pointer itself must not be null.
    check(xmlTextWriterStartDocument(writer_, nullptr, *encoding ? encoding : nullptr, nullptr),
          "xmlTextWriterStartDocument");
}

void VLExportXMLWriter::writeDTD(const char* name, Text internalSubset) {
    if (!usable()) {
        return;
    }
    // libxml2 writes the internal subset without escaping it, so it must already be valid DTD
    // text.
    check(xmlTextWriterWriteDTD(writer_, BAD_CAST name, nullptr, nullptr,
                                BAD_CAST cleaned(internalSubset)),
          "xmlTextWriterWriteDTD");
}

void VLExportXMLWriter::startElement(const char* name) {
    if (!usable()) {
        return;
    }
    check(xmlTextWriterStartElement(writer_, BAD_CAST name), "xmlTextWriterStartElement");
}

void VLExportXMLWriter::endElement() {
    if (!usable()) {
        return;
    }
    check(xmlTextWriterEndElement(writer_), "xmlTextWriterEndElement");
}

void VLExportXMLWriter::writeAttribute(const char* name, Text value) {
    if (!usable()) {
        return;
    }
    check(xmlTextWriterWriteAttribute(writer_, BAD_CAST name, BAD_CAST cleaned(value)),
          "xmlTextWriterWriteAttribute");
}

void VLExportXMLWriter::writeAttributeNS(const char* prefix, const char* localName, Text value) {
    if (!usable()) {
        return;
    }
    // With a null namespace URI libxml2 writes no xmlns declaration; the prefix has to be declared
    // by the caller.
    check(xmlTextWriterWriteAttributeNS(writer_, BAD_CAST prefix, BAD_CAST localName, nullptr,
                                        BAD_CAST cleaned(value)),
          "xmlTextWriterWriteAttributeNS");
}

void VLExportXMLWriter::writeElement(const char* name, Text text) {
    if (!usable()) {
        return;
    }
    check(xmlTextWriterWriteElement(writer_, BAD_CAST name, BAD_CAST cleaned(text)),
          "xmlTextWriterWriteElement");
}

void VLExportXMLWriter::writeString(Text text) {
    if (!usable()) {
        return;
    }
    // libxml2 escapes markup characters in element content, but inside an open processing
    // instruction it writes the text raw.
    check(xmlTextWriterWriteString(writer_, BAD_CAST cleaned(text)), "xmlTextWriterWriteString");
}

void VLExportXMLWriter::startPI(const char* target) {
    if (!usable()) {
        return;
    }
    check(xmlTextWriterStartPI(writer_, BAD_CAST target), "xmlTextWriterStartPI");
}

void VLExportXMLWriter::endPI() {
    if (!usable()) {
        return;
    }
    check(xmlTextWriterEndPI(writer_), "xmlTextWriterEndPI");
}

void VLExportXMLWriter::endDocument() {
    if (!usable()) {
        return;
    }
    // libxml2 also closes the elements still open at this point.
    check(xmlTextWriterEndDocument(writer_), "xmlTextWriterEndDocument");
}

// Can be called again: once the writer is gone, it only repeats the result.
bool VLExportXMLWriter::close() {
    if (writer_ == nullptr) {
        return !error_;
    }
    if (!error_) {
        check(xmlTextWriterFlush(writer_), "xmlTextWriterFlush");
    }
    // Freeing the writer closes the buffer, which closes (and syncs) the file.
    xmlFreeTextWriter(writer_);
    writer_ = nullptr;
    // Freeing the writer returns nothing, so the sink is asked again to catch an error from the
    // final flush or close.
    if (!sink_->finish() && !error_) {
        error_ =
            base::Error::withDescription(kExportErrorDomain, kExportErrorCode,
                                         "Could not finish " + sink_->path.filename().string() +
                                             ": " + std::strerror(sink_->error));
    }
    return !error_;
}

std::string VLExportXMLWriter::sanitizedText(std::string_view text) {
    std::string out;
    sanitize(out, text);
    return out;
}

// A quick test that passes only ASCII without forbidden controls. Valid non-ASCII text also
// answers false, but comes through sanitize unchanged.
bool VLExportXMLWriter::isClean(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80 || (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)) {
            return false;
        }
    }
    return true;
}

// Decodes the UTF-8 by hand, copies what XML allows, drops valid characters it forbids and puts
// U+FFFD for broken bytes. The output must not be the string behind the text, as it is cleared
// before the text is read.
void VLExportXMLWriter::sanitize(std::string& out, std::string_view text) {
    if (isClean(text)) {
        out.assign(text.data(), text.size());
        return;
    }
    out.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        uint32_t c = 0;
        size_t length = 0;
        // The lead byte sets the length and the first bits: C3 A9 starts with 3, and (3 << 6) |
        // 0x29 gives U+00E9. C0, C1 and bytes from F5 up start no valid sequence and keep length
        // 0.
        if (lead < 0x80) {
            c = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            c = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            c = lead & 0x07;
            length = 4;
        }
        bool valid = length > 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                valid = false;
            } else {
                c = (c << 6) | (bytes[i + k] & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (valid && ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
                      (length == 4 && (c < 0x10000 || c > 0x10FFFF)))) {
            valid = false;
        }
        if (!valid) {
            appendUTF8(out, 0xFFFD);
            // Advances one byte only, so that a good character after a broken one survives: E2 82
            // 41 gives two U+FFFD and then A.
            ++i;
            continue;
        }
        if (isXMLChar(c)) {
            out.append(text.substr(i, length));
        }
        i += length;
    }
}

// Affects only writers opened afterwards; 0 fails the first write and no value lifts the limit.
void VLExportXMLWriter::setFailureAfterBytesForTesting(std::optional<int64_t> bytes) {
    failureAfterBytes.store(bytes ? *bytes : -1);
}
