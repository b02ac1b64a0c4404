// A storage listener as the request handlers see it: the host's listener
// record (callbacks, KMS user, access and secret key) and the issued tokens.
// Created by the listener table; used from the HTTP server's event threads and
// callback workers (several at once) while it listens. Token list and record
// guard themselves.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "Base/Utils/CMemberBase.h"
#include <Uplinqstore/NetUssInterface.h>
#include <Uplinqwire/CFailureThrottle.h>
#include "zpr/ZprRuntime.h"

namespace NETUplinq {

class CSSListenBase : public Wirekit::CMemberBase
{
public:
    static constexpr uint32_t kTokenLifeSeconds = 1800;
    static constexpr size_t kMaxTokens = 4096;

    CSSListenBase();
    ~CSSListenBase() override;

    const NET_USS_LISTEN_PARAM &GetListenParam() const { return m_struParam; }
    virtual uint16_t GetBoundPort() const = 0;

    // Accepts the user only when no KMS user is configured, when both texts
    // equal the configured ones, or when the host's user check says so.
    bool CheckKMSUser(const char *szUser, const char *szPassword);

    // The failed KMS logins of each peer address.
    uplinqwire::CFailureThrottle &LoginThrottle() { return m_loginThrottle; }

    // A token is issued to an account (empty: a signed request's token);
    // checking it tells the account (pOwner, when given).
    bool AddToken(const char *szToken, const std::string &strOwner = std::string());
    bool CheckToken(const char *szToken, std::string *pOwner = nullptr);
    // The same with an explicit clock (seconds), for the expiry rule.
    bool AddTokenAt(const char *szToken, uint64_t ullNow, const std::string &strOwner = std::string());
    bool CheckTokenAt(const char *szToken, uint64_t ullNow, std::string *pOwner = nullptr);
    size_t TokenCount();
    // True when a token of the account may act on every stored file: the
    // listener's own KMS user (the host's account), a signed request's token,
    // or any account while no KMS user is configured. Other accounts, which
    // the host's user check accepted (terminals), act on their own files only.
    bool HasAllRights(const std::string &strOwner) const;

    bool GetSecretKey(const char *szAccessKey, char *szOut, size_t uOutSize) const;
    void QuerySecretKey(const char *szAccessKey, char *szOut, uint32_t dwOutSize);
    void ReportUploadedFiles(const char *szUrl, uint32_t dwCount, char (*pUrls)[NET_USS_URL_SIZE]);

    bool DoSaveFileCallback(const char *szName, const void *pData, uint32_t *pLength, char *szPathOut,
                            const char *szUrl);
    bool DoReadFileCallback(std::string &strData, const char *szUrl);
    bool HasFileCallback() const { return m_struParam.fnFileCb != nullptr; }
    bool DoDeleteFileCallback(const char *szUrl);

    static uint64_t NowSeconds();

protected:
    void SetParam(const NET_USS_LISTEN_PARAM &struParam) { m_struParam = struParam; }

private:
    struct STokenEntry
    {
        char szToken[32];
        uint64_t ullCreated;
        std::string strOwner;
    };

    NET_USS_LISTEN_PARAM m_struParam{};
    uqzpr::ZPR_Mutex m_tokenLock;
    std::list<STokenEntry> m_listTokens;
    uplinqwire::CFailureThrottle m_loginThrottle;
};

} // namespace NETUplinq
