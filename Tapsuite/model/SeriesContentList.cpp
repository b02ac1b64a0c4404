#include "SeriesContentList.h"

#include <algorithm>
#include <cctype>

namespace Tapsuite {

namespace {

bool isTitlePicture(const std::string& strName)
{
    static const std::string kTitle = "title.png";
    if (strName.size() != kTitle.size())
        return false;
    return std::equal(strName.begin(), strName.end(), kTitle.begin(), [](char chName, char chTitle) {
        return std::tolower(static_cast<unsigned char>(chName)) == chTitle;
    });
}

} // namespace

bool ContentFile::operator<(const ContentFile& other) const
{
    if (kind != other.kind)
        return kind < other.kind;
    return name < other.name;
}

void registerSeriesContentMetaType()
{
    qRegisterMetaType<SeriesContentList>("Tapsuite::SeriesContentList");
}

void toSeriesContentList(SeriesContentList& output, const Datacourt::ProductSeriesList& input)
{
    for (const Datacourt::ProductSeries& series : input.series) {
        SeriesContent& target = output[series.name];
        for (const Datacourt::Product& product : series.products) {
            std::set<ContentFile> files;
            for (const Datacourt::Picture& picture : product.pictures)
                files.insert(ContentFile{isTitlePicture(picture.name) ? 0 : 1, picture.name});
            for (const Datacourt::Video& video : product.videos)
                files.insert(ContentFile{2, video.name});
            ProductContent& content = target.products[product.name];
            content.flag = product.flag;
            content.files = std::move(files);
        }
        target.flag = series.flag;
    }
}

void mergeSeriesContent(SeriesContentList& target, const SeriesContentList& source)
{
    for (const auto& series : source) {
        if (series.second.products.empty())
            continue;
        SeriesContent& targetSeries = target[series.first];
        for (const auto& product : series.second.products)
            targetSeries.products[product.first] = product.second;
        targetSeries.flag = series.second.flag;
    }
}

void removeSeriesContent(SeriesContentList& target, SeriesContentList& marks)
{
    SeriesContentList copy = marks;
    for (const auto& series : marks) {
        const auto itTarget = target.find(series.first);
        if (series.second.flag == 0) {
            if (itTarget != target.end())
                target.erase(itTarget);
            copy.erase(series.first);
            continue;
        }
        for (const auto& product : series.second.products) {
            if (product.second.flag != 0)
                continue;
            if (itTarget != target.end())
                itTarget->second.products.erase(product.first);
            copy[series.first].products.erase(product.first);
        }
    }
    marks = std::move(copy);
}

int subStatusToErrorCode(int nSubStatus)
{
    return nSubStatus >= 1 && nSubStatus <= 7 ? 1999 + nSubStatus : 1;
}

} // namespace Tapsuite
