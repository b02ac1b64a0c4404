/*
 * Builds a tree of CapElement values from XML text in one forward pass. readElementTree() keeps
 * the open elements on a stack, fills each from its attributes when it starts and moves it into
 * its parent when it ends, so a parent receives its children complete and in document order. The
 * outermost element becomes the root only once it closes. Failures come back as a result code,
 * with a message in strError.
 */
#include "ElementTreeReader.h"

#include <QXmlStreamReader>

#include <vector>

namespace Skillgrid {
namespace TinyCapability {

namespace {

// A whole decimal number that fits an int.
bool toInt(const QStringRef& text, int& nValue)
{
    bool bOk = false;
    const int nParsed = text.trimmed().toInt(&bOk, 10);
    // On failure nValue stays as it was, so "3x" or an absent attribute leaves the element's
    // initial number in place.
    if (bOk)
        nValue = nParsed;
    return bOk;
}

void readAttributes(const QXmlStreamAttributes& attributes, CapElement& element)
{
    // An empty opt still sets hasOpt, with no words in the list; "auto, ,loop" gives auto and
    // loop.
    if (attributes.hasAttribute(QLatin1String("opt"))) {
        element.hasOpt = true;
        for (const QString& word : attributes.value(QLatin1String("opt")).toString().split(QLatin1Char(','))) {
            const QString trimmed = word.trimmed();
            if (!trimmed.isEmpty())
                element.opt.push_back(trimmed.toStdString());
        }
    }
    element.hasMin = toInt(attributes.value(QLatin1String("min")), element.min);
    element.hasMax = toInt(attributes.value(QLatin1String("max")), element.max);
    element.hasDefault = toInt(attributes.value(QLatin1String("default")), element.defaultValue);
    element.hasSize = toInt(attributes.value(QLatin1String("size")), element.size);
}

} // namespace

CapabilityResult readElementTree(const std::string& strXml, ElementTree& tree)
{
    tree = ElementTree();
    if (strXml.empty()) {
        tree.strError = "the text is empty";
        return EmptyText;
    }
    QXmlStreamReader reader(QByteArray::fromStdString(strXml));
    // Open elements, innermost last; a closed element moves into its parent.
    std::vector<CapElement> open;
    // Runs in step with open: an element's text is pushed and popped together with it.
    std::vector<QString> texts;
    bool bHaveRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (bHaveRoot && open.empty()) {
                reader.raiseError(QStringLiteral("more than one root element"));
                break;
            }
            // The size is taken before the push, so 32 nested elements pass and the 33rd is
            // refused.
            if (static_cast<int>(open.size()) >= kMaxElementDepth) {
                tree.strError = "elements are nested too deep";
                return TooDeep;
            }
            CapElement element;
            element.name = reader.name().toString().toStdString();
            element.exist = true;
            readAttributes(reader.attributes(), element);
            if (open.empty())
                tree.strVersion = reader.attributes().value(QLatin1String("version")).toString().toStdString();
            open.push_back(std::move(element));
            texts.emplace_back();
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty())
                texts.back() += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            CapElement element = std::move(open.back());
            open.pop_back();
            // An element with children drops its own text, and with it the indentation between
            // them.
            if (element.children.empty())
                element.text = texts.back().trimmed().toStdString();
            texts.pop_back();
            if (open.empty()) {
                tree.root = std::move(element);
                bHaveRoot = true;
            } else {
                open.back().children.push_back(std::move(element));
            }
            break;
        }
        default: break;
        }
    }
    // Content after the closed root can still raise an error, so even a finished root is thrown
    // away here.
    if (reader.hasError() || !bHaveRoot) {
        tree.strError = reader.hasError() ? reader.errorString().toStdString() : std::string("no root element");
        tree.root = CapElement();
        tree.strVersion.clear();
        return NotWellFormed;
    }
    return Ok;
}

} // namespace TinyCapability
} // namespace Skillgrid
