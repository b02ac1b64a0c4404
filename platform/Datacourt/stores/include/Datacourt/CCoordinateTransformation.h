#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/ProgramRecords.h"

#include <QObject>

namespace Datacourt {

struct DATACOURT_EXPORT CoordinateTransformationParam
{
    int uniformWidth = 1920;
    int uniformHeight = 1920;
    int programWidth = 1920;
    int programHeight = 1080;
};

// Converts between uniform coordinates (the stored form) and the program's
// resolution ("device" form). GUI thread; the program area owns it.
class DATACOURT_EXPORT CCoordinateTransformation : public QObject
{
    Q_OBJECT
public:
    explicit CCoordinateTransformation(const CoordinateTransformationParam& param, QObject* parent = nullptr);

    void setTransformationParam(const CoordinateTransformationParam& param);
    const CoordinateTransformationParam& getTransformationParam() const { return m_param; }
    // Stored programs use uniform coordinates: false.
    bool isResolutionCoordinate() const { return false; }

    TinyXMLNameSpace::Position devicePosition2ResolutionPosition(const TinyXMLNameSpace::Position& device) const;
    void devicePosition2ResolutionPosition(int& nWidth, int& nHeight, int nDeviceWidth, int nDeviceHeight) const;
    TinyXMLNameSpace::Position resolutionPosition2DevicePosition(const TinyXMLNameSpace::Position& resolution) const;
    void resolutionPosition2DevicePosition(int& nWidth, int& nHeight, int nWidthIn, int nHeightIn) const;

signals:
    // The parameters changed.
    void signalTransformationChanged();

private:
    CoordinateTransformationParam m_param;
};

} // namespace Datacourt
