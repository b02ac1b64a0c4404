// XML document with a cursor on its current element: every operation works
// relative to the cursor. One object is used by one thread at a time. Its
// document lives in the core's memory pools, so an object must not outlive the
// last CoreBase_Fini.
#pragma once

#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

class CXmlBasePrivate;

class UPLINQSTORE_API CXmlBase
{
public:
    CXmlBase();
    CXmlBase(const CXmlBase &other);
    CXmlBase &operator=(const CXmlBase &other);
    ~CXmlBase();

    const void *Parse(const char *szText);
    bool LoadFile(const char *szPath);
    bool SetRoot();

    bool FindElem(const char *szName);
    bool FindElemFromBegin(const char *szName);
    bool IntoElem();
    bool OutOfElem();
    bool NextSibElem();
    bool PreSibElem();

    const char *GetNodeName();
    const char *GetData();
    const char *GetAttributeValue(const char *szName);
    const char *GetFirstAttributeValue();

    bool ModifyData(const char *szName, const char *szValue);
    bool SetAttribute(const char *szName, const char *szValue);
    bool AddNode(const char *szName);
    bool AddNode(const char *szName, const char *szText);
    bool AddNode(const CXmlBase &other);
    void CreateDeclaration(const char *szVersion, const char *szEncoding);
    void CreateRoot(const char *szName);

    bool RemoveNode();
    bool RemoveNode(unsigned int uIndex);
    bool RemoveNode(const char *szName);
    bool RemoveNode(const char *szName, const char *szText);
    bool RemovePreSibElem();
    bool RemoveNextSilElem();

    const char *GetChildren();
    bool GetChildrenCommon(char *pBuffer, int iSize, int &iLen);
    int GetChildrenAbility(char *pBuffer, int iSize, int &iLen);
    bool WriteToBuf(char *pBuffer, int iSize, int &iLen);
    bool WriteToFile(const char *szPath);

private:
    CXmlBasePrivate *m_pPrivate;
};

} // namespace Wirekit
