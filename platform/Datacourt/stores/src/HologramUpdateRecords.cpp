/*
 * Builds the XML text that lists changed and removed hologram content. contentUpdateXml writes up
 * to three sections under one root, in the order series, products, removals, and leaves out a
 * section that has nothing in it; with no changes at all the root stands alone. writeEntry opens
 * an element and leaves it open, so that its caller can add attributes or children and must then
 * close it.
 */
#include "Datacourt/HologramUpdateRecords.h"

#include <QTextCodec>
#include <QXmlStreamWriter>

namespace Datacourt {

const char* const kContentUpdateRequest = "PUT /Quorvex/Publish/ProductMgr/contentUpdate\r\n";

namespace {

// A name as the device listed it: QString::fromUtf8 would take a byte
// order mark at its start for a header and drop it.
QString nameText(const std::string& strName)
{
    // With IgnoreHeader the mark stays in the text as an ordinary character, so the name goes back
    // to the device as it was listed.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForMib(106)->toUnicode(strName.data(), static_cast<int>(strName.size()), &state);
}

void writeEntry(QXmlStreamWriter& writer, const char* szElement, int nFlag, const std::string& strName)
{
    writer.writeStartElement(QLatin1String(szElement));
    writer.writeAttribute(QStringLiteral("flag"), QString::number(nFlag));
    // Removals pass an empty name, so their entries are identified by the flag number alone.
    if (!strName.empty())
        writer.writeAttribute(QStringLiteral("name"), nameText(strName));
}

void writeLocation(QXmlStreamWriter& writer, const std::string& strAddress, const std::string& strLocation)
{
    // The two parts are joined with no separator, so a slash between them has to come from one of
    // them. As an attribute, this must be written before any child of the open element.
    writer.writeAttribute(QStringLiteral("url"), QString::fromUtf8((strAddress + strLocation).c_str()));
}

} // namespace

std::string contentUpdateXml(const SeriesUpdate& seriesUpdate, const ProductUpdate& productUpdate,
                             const HologramRemovals& removals, const HologramSeriesRemovals& wholeSeries,
                             const std::string& strAddress)
{
    QByteArray baXml;
    QXmlStreamWriter writer(&baXml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("ContentUpdate"));
    if (!seriesUpdate.empty()) {
        writer.writeStartElement(QStringLiteral("SeriesUpdate"));
        for (const auto& series : seriesUpdate.series) {
            writeEntry(writer, "ProductSeries", series.flag, series.name);
            writeLocation(writer, strAddress, series.location);
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    if (!productUpdate.empty()) {
        writer.writeStartElement(QStringLiteral("ProductUpdate"));
        for (const auto& series : productUpdate.series) {
            // The series carries no url here: it just groups its products, which have one each.
            writeEntry(writer, "ProductSeries", series.flag, series.name);
            for (const auto& product : series.products) {
                writeEntry(writer, "Product", product.flag, product.name);
                writeLocation(writer, strAddress, product.location);
                writer.writeEndElement();
            }
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    if (!removals.empty()) {
        writer.writeStartElement(QStringLiteral("Remove"));
        for (const auto& entry : removals) {
            writeEntry(writer, "ProductSeries", entry.first, std::string());
            // Has to come before the products, since the writer accepts attributes only directly
            // after a start element. Series 3 with products 7 and 8, also found in wholeSeries,
            // gives a ProductSeries with flag 3 and whole 1 that holds two Product elements with
            // flags 7 and 8.
            if (wholeSeries.count(entry.first))
                writer.writeAttribute(QStringLiteral("whole"), QStringLiteral("1"));
            for (int nProduct : entry.second) {
                writeEntry(writer, "Product", nProduct, std::string());
                writer.writeEndElement();
            }
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return baXml.toStdString();
}

} // namespace Datacourt
