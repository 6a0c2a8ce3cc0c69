// Reads a Kdenlive effect description as far as the tests need: the document type and
// each <parameter> with its attributes and its <paramlistdisplay> text. Kdenlive's files
// and ours are plain: no comments or CDATA inside parameters, attributes in double quotes.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fxtest {

struct KdenliveParameter {
    std::map<std::string, std::string> attributes;
    std::string listLabels;  // <paramlistdisplay>, as written

    std::string operator[](const std::string& name) const {
        const auto found = attributes.find(name);
        return found == attributes.end() ? std::string() : found->second;
    }
    bool has(const std::string& name) const { return attributes.count(name) != 0; }
};

inline std::string xmlText(const std::string& raw) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (raw.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                out += c;
                i += std::char_traits<char>::length(entity);
                replaced = true;
                break;
            }
        }
        if (!replaced) out += raw[i++];
    }
    return out;
}

// name="value" pairs of one start tag's text.
inline std::map<std::string, std::string> xmlAttributes(const std::string& tag) {
    std::map<std::string, std::string> attributes;
    std::size_t at = 0;
    while ((at = tag.find("=\"", at)) != std::string::npos) {
        std::size_t nameStart = at;
        while (nameStart > 0 && tag[nameStart - 1] != ' ' && tag[nameStart - 1] != '\n' && tag[nameStart - 1] != '\t')
            --nameStart;
        const std::size_t end = tag.find('"', at + 2);
        if (end == std::string::npos) break;
        attributes[tag.substr(nameStart, at - nameStart)] = xmlText(tag.substr(at + 2, end - at - 2));
        at = end + 1;
    }
    return attributes;
}

inline std::vector<KdenliveParameter> kdenliveParameters(const std::string& xml) {
    std::vector<KdenliveParameter> parameters;
    std::size_t at = 0;
    while ((at = xml.find("<parameter ", at)) != std::string::npos) {
        const std::size_t tagEnd = xml.find('>', at);
        if (tagEnd == std::string::npos) break;
        KdenliveParameter p;
        p.attributes = xmlAttributes(xml.substr(at, tagEnd - at));
        const std::size_t close = xml.find("</parameter>", tagEnd);
        const std::size_t labels = xml.find("<paramlistdisplay>", tagEnd);
        if (labels != std::string::npos && labels < close) {
            const std::size_t start = labels + std::char_traits<char>::length("<paramlistdisplay>");
            p.listLabels = xmlText(xml.substr(start, xml.find("</paramlistdisplay>", start) - start));
        }
        parameters.push_back(std::move(p));
        at = tagEnd;
    }
    return parameters;
}

// "kpartgui" for <!DOCTYPE kpartgui>.
inline std::string xmlDocumentType(const std::string& xml) {
    const std::size_t at = xml.find("<!DOCTYPE ");
    if (at == std::string::npos) return {};
    const std::size_t start = at + std::char_traits<char>::length("<!DOCTYPE ");
    return xml.substr(start, xml.find_first_of(" >", start) - start);
}

inline std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fxtest
