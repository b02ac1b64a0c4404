// Integer validator for [bottom, top]: a value that can only grow out of
// range by typing more digits is refused at once. Any thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QIntValidator>

namespace Loomkit {

class LOOMKIT_EXPORT CIntValidator : public QIntValidator
{
    Q_OBJECT
public:
    CIntValidator(int nBottom, int nTop, QObject* pParent = nullptr);

    State validate(QString& strInput, int& nPos) const override;
};

} // namespace Loomkit
