#include "health/PVCDADocumentSample.h"

#include <string_view>

#include "base/Assert.h"
#include "health/PVTypeIdentifiers.h"

namespace health {

namespace {

// A light reading of the few summary fields of a CDA document; the document
// itself is kept as given. Not an XML parser: it finds elements by name in
// order, ignoring namespace prefixes, and is content with no answer.
class SummaryReader {
  public:
    explicit SummaryReader(std::string_view xml) : xml_(xml) {}

    // The position just after the start tag of the first element named name at
    // or after from (npos when none).
    size_t find(std::string_view name,
                size_t from = 0,
                size_t limit = std::string_view::npos) const {
        limit = std::min(limit, xml_.size());
        size_t at = from;
        while ((at = xml_.find('<', at)) != std::string_view::npos && at < limit) {
            size_t nameStart = at + 1;
            size_t nameEnd = xml_.find_first_of(" \t\r\n/>", nameStart);
            if (nameEnd == std::string_view::npos)
                return std::string_view::npos;
            std::string_view tag = xml_.substr(nameStart, nameEnd - nameStart);
            if (size_t colon = tag.find(':'); colon != std::string_view::npos)
                tag = tag.substr(colon + 1);
            size_t close = xml_.find('>', nameEnd);
            if (close == std::string_view::npos)
                return std::string_view::npos;
            if (tag == name && xml_[close - 1] != '/')
                return close + 1;
            at = close;
        }
        return std::string_view::npos;
    }

    // The end of the element whose content starts at contentStart.
    size_t end(std::string_view name, size_t contentStart) const {
        int depth = 1;
        size_t at = contentStart;
        while (depth > 0 && (at = xml_.find('<', at)) != std::string_view::npos) {
            bool closing = at + 1 < xml_.size() && xml_[at + 1] == '/';
            size_t nameStart = at + (closing ? 2 : 1);
            size_t nameEnd = xml_.find_first_of(" \t\r\n/>", nameStart);
            if (nameEnd == std::string_view::npos)
                break;
            std::string_view tag = xml_.substr(nameStart, nameEnd - nameStart);
            if (size_t colon = tag.find(':'); colon != std::string_view::npos)
                tag = tag.substr(colon + 1);
            size_t close = xml_.find('>', nameEnd);
            if (close == std::string_view::npos)
                break;
            if (tag == name) {
                if (closing)
                    --depth;
                else if (xml_[close - 1] != '/')
                    ++depth;
            }
            if (depth == 0)
                return at;
            at = close;
        }
        return xml_.size();
    }

    // The text inside the first element named by the path, tags stripped and
    // white space collapsed; element texts join with a space.
    std::string textAt(std::initializer_list<std::string_view> path) const {
        size_t from = 0;
        size_t limit = xml_.size();
        std::string_view last;
        for (std::string_view name : path) {
            size_t start = find(name, from, limit);
            if (start == std::string_view::npos)
                return {};
            limit = end(name, start);
            from = start;
            last = name;
        }
        return collapse(xml_.substr(from, limit - from));
    }

  private:
    static std::string collapse(std::string_view content) {
        std::string text;
        bool inTag = false;
        bool space = false;
        for (char c : content) {
            if (c == '<') {
                inTag = true;
                space = true;
                continue;
            }
            if (c == '>') {
                inTag = false;
                continue;
            }
            if (inTag)
                continue;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                space = true;
                continue;
            }
            if (space && !text.empty())
                text += ' ';
            space = false;
            text += c;
        }
        return unescape(text);
    }

    static std::string unescape(const std::string& text) {
        static const std::pair<std::string_view, char> kEntities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            bool replaced = false;
            if (text[i] == '&') {
                for (auto [entity, c] : kEntities) {
                    if (std::string_view(text).substr(i, entity.size()) == entity) {
                        out += c;
                        i += entity.size() - 1;
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced)
                out += text[i];
        }
        return out;
    }

    std::string_view xml_;
};

}  // namespace

PVCDADocumentSample::PVCDADocumentSample(PVCDADocument document,
                                         base::Date startDate,
                                         base::Date endDate,
                                         PVMetadata metadata,
                                         std::optional<PVDevice> device)
    : PVDocumentSample(PVObjectType::documentTypeForIdentifier(PVDocumentTypeIdentifierCDA),
                       startDate,
                       endDate,
                       std::move(metadata),
                       std::move(device)),
      document_(std::move(document)) {
    BASE_ASSERT(documentType() != nullptr);
}

std::shared_ptr<PVCDADocumentSample> PVCDADocumentSample::CDADocumentSampleWithData(
    PVCDADocument::Data documentData,
    base::Date startDate,
    base::Date endDate,
    PVMetadata metadata) {
    std::string_view xml(reinterpret_cast<const char*>(documentData.data()), documentData.size());
    SummaryReader reader(xml);
    std::string title = reader.textAt({"ClinicalDocument", "title"});
    std::string patient = reader.textAt({"recordTarget", "patientRole", "patient", "name"});
    std::string author = reader.textAt({"author", "assignedAuthor", "assignedPerson", "name"});
    if (author.empty())
        author = reader.textAt({"author", "assignedAuthor", "representedOrganization", "name"});
    std::string custodian =
        reader.textAt({"custodian", "representedCustodianOrganization", "name"});
    PVCDADocument document(std::move(documentData), std::move(title), std::move(patient),
                           std::move(author), std::move(custodian));
    return std::make_shared<PVCDADocumentSample>(std::move(document), startDate, endDate,
                                                 std::move(metadata), std::nullopt);
}

}  // namespace health
