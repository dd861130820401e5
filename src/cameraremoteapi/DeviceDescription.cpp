#include "DeviceDescription.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <vector>

namespace {

constexpr QLatin1String kAvPrefix("av");
// A camera's description is under ten levels deep and has a handful of attributes per
// element; beyond these the document is not a camera's.
constexpr int MAX_DEPTH = 32;
constexpr int MAX_ATTRIBUTES = 64;
// A camera's description has a few dozen elements; the reader's work grows with them.
constexpr int MAX_ELEMENTS = 1024;

// The reader decodes by byte-order mark and by the encoding a declaration names, while
// the markup is counted in bytes: only a document that is read byte for byte as it is
// counted is read at all. Cameras send UTF-8 (ASCII being part of it), with no encoding
// declared or "utf-8". A byte 0 is in no such text, and without it the reader cannot
// take the document for UTF-16 or UTF-32; any other byte-order mark stands before the
// first '<'.
bool isUtf8Document(const QByteArray &xml)
{
    if (xml.contains('\0'))
        return false;
    QByteArrayView rest(xml);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    for (const char c : rest) {
        if (c == '<')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true; // no markup: the reader finds no root element
}

// `instruction`: what stands between "<?" and "?>". Any XML declaration (in any case, so
// wherever the reader might honour one) names no encoding, or UTF-8 or ASCII; every
// "encoding" in it counts, so that none can hide behind another.
bool declaresUtf8(QByteArrayView instruction)
{
    static const QRegularExpression declaration(QStringLiteral("^xml(\\s|$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression encoding(
        QStringLiteral("encoding(\\s*=\\s*(\"([^\"]*)\"|'([^']*)'))?"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(instruction); // byte for byte
    if (!declaration.match(text).hasMatch())
        return true;
    for (auto it = encoding.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(3) + match.captured(4);
        if (!match.hasCaptured(1)
            || (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0
                && name.compare(QLatin1String("us-ascii"), Qt::CaseInsensitive) != 0))
            return false;
    }
    return true;
}

// Looks at the raw markup before the reader does: a document type declaration (whose
// entities could blow a small document up) and start tags with more attributes or
// namespace declarations than MAX_ATTRIBUTES (which the reader checks against each other
// pairwise) are refused. Comments, CDATA sections and processing instructions are
// skipped whole. A document that is not well-formed may be miscounted, but only ever on
// the safe side: the reader stops at the first fault in a tag.
bool markupWithinLimits(const QByteArray &xml)
{
    const qsizetype size = xml.size();
    qsizetype pos = 0;
    auto skipPast = [&](const char *end) {
        const qsizetype at = xml.indexOf(end, pos);
        pos = at < 0 ? size : at + qstrlen(end);
    };
    while ((pos = xml.indexOf('<', pos)) >= 0) {
        const QByteArrayView rest = QByteArrayView(xml).sliced(pos);
        if (rest.startsWith("<!--")) {
            pos += 4;
            skipPast("-->");
        } else if (rest.startsWith("<![CDATA[")) {
            pos += 9;
            skipPast("]]>");
        } else if (rest.startsWith("<?")) {
            const qsizetype from = pos + 2;
            const qsizetype end = xml.indexOf("?>", from);
            if (!declaresUtf8(QByteArrayView(xml).sliced(from, (end < 0 ? size : end) - from)))
                return false;
            pos = end < 0 ? size : end + 2;
        } else if (rest.startsWith("<!")) {
            return false; // <!DOCTYPE, or nothing the reader would take
        } else {
            int attributes = 0;
            char quote = 0;
            for (++pos; pos < size; ++pos) {
                const char c = xml.at(pos);
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > MAX_ATTRIBUTES)
                        return false;
                } else if (c == '>' || c == '<') {
                    break;
                }
            }
        }
        if (pos >= size)
            break;
    }
    return true;
}

struct Node
{
    QString ns;
    QString name;
    QString avNs; // what the prefix "av" means where this element stands
    QString defaultNs; // the default namespace this element declares
    QString text;
    std::vector<Node> children;
};

// Builds a small element tree (a node's children only grow while it is open, so the
// pointers on the stack stay valid); namespaces resolved by the reader itself, and the
// binding of "av" tracked per element, since cameras declare it on the vendor block
// rather than on the root. The tree is at most MAX_DEPTH deep, so freeing it (which
// recurses once per level) cannot exhaust the stack.
bool readTree(QXmlStreamReader &reader, Node &root)
{
    std::vector<Node *> stack;
    bool haveRoot = false;
    int elements = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return false;
        if (token == QXmlStreamReader::StartElement) {
            if (stack.size() >= size_t(MAX_DEPTH) || ++elements > MAX_ELEMENTS)
                return false;
            QString av = stack.empty() ? QString() : stack.back()->avNs;
            QString defaultNs;
            for (const auto &decl : reader.namespaceDeclarations()) {
                if (decl.prefix() == kAvPrefix)
                    av = decl.namespaceUri().toString();
                else if (decl.prefix().isEmpty())
                    defaultNs = decl.namespaceUri().toString();
            }
            Node *node;
            if (stack.empty()) {
                if (haveRoot)
                    return false;
                haveRoot = true;
                node = &root;
            } else {
                stack.back()->children.push_back(Node());
                node = &stack.back()->children.back();
            }
            node->ns = reader.namespaceUri().toString();
            node->name = reader.name().toString();
            node->avNs = av;
            node->defaultNs = defaultNs;
            stack.push_back(node);
        } else if (token == QXmlStreamReader::EndElement) {
            stack.pop_back();
        } else if (token == QXmlStreamReader::Characters && !stack.empty()) {
            stack.back()->text += reader.text();
        }
    }
    return !reader.hasError() && haveRoot;
}

const Node *child(const Node &parent, QLatin1String name, const QString &ns)
{
    for (const Node &c : parent.children) {
        if (c.name == name && c.ns == ns)
            return &c;
    }
    return nullptr;
}

const Node *avChild(const Node &parent, QLatin1String name)
{
    for (const Node &c : parent.children) {
        if (c.name == name && !c.avNs.isEmpty() && c.ns == c.avNs)
            return &c;
    }
    return nullptr;
}

} // namespace

std::optional<DeviceDescription> DeviceDescription::parse(const QByteArray &xml)
{
    if (!isUtf8Document(xml) || !markupWithinLimits(xml))
        return std::nullopt;
    QXmlStreamReader reader(xml);
    Node root;
    if (!readTree(reader, root))
        return std::nullopt;

    DeviceDescription description;
    description.m_xml = xml;

    const Node *device = child(root, QLatin1String("device"), root.defaultNs);
    if (const Node *name = device ? child(*device, QLatin1String("friendlyName"), root.defaultNs)
                                  : nullptr) {
        // Shown on screen: one line, no control characters, of a length a label can take.
        QString text = name->text.simplified();
        text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        description.m_friendlyName = text.left(MAX_FRIENDLY_NAME);
    }
    const Node *info
        = device ? avChild(*device, QLatin1String("X_ScalarWebAPI_DeviceInfo")) : nullptr;
    const Node *list = info ? avChild(*info, QLatin1String("X_ScalarWebAPI_ServiceList")) : nullptr;
    if (list) {
        for (const Node &entry : list->children) {
            const Node *type = avChild(entry, QLatin1String("X_ScalarWebAPI_ServiceType"));
            const Node *url = avChild(entry, QLatin1String("X_ScalarWebAPI_ActionList_URL"));
            if (!type)
                continue;
            const QString urlText = url ? url->text.trimmed() : QString();
            description.m_services.append({type->text.trimmed(), urlText});
            if (!description.m_cameraEndpoint && url
                && type->text.trimmed() == QLatin1String(SERVICE_TYPE_CAMERA))
                description.m_cameraEndpoint = urlText + QLatin1String("/camera");
        }
    }
    return description;
}
