// The storage server at the wire: every dialect, download, removal, the index
// rows and names that try to leave the storage folder.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "CUssTestHost.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>

namespace {

std::string Sha256(const std::string &strText)
{
    // 64 hex digits and the closing zero; the returned string ends at that zero.
    char szHash[65] = {0};
    CoreBase_StrSHA256(strText.data(), static_cast<int>(strText.size()), szHash);
    return szHash;
}

// As 131 is odd, any 256 bytes in a row hold each byte value once, beginning with 7 and 138. Zero
// bytes, CR and LF are thus in the data, and code that treats it as text or cuts it at a line end
// fails the comparison.
std::string Binary(size_t uSize)
{
    std::string strData(uSize, '\0');
    for (size_t i = 0; i < uSize; ++i) {
        strData[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    }
    return strData;
}

// Ids and tokens share this form: 32 upper-case hex digits. Lower-case digits do not pass.
bool IsId(const std::string &strText)
{
    return strText.size() == 32 && strText.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

class UssServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const NET_USS_LISTEN_PARAM struPreset = TestLogin(true);
        ASSERT_TRUE(m_host.Start(&struPreset));
    }

    // Logs in afresh on each call and cuts the 32 characters behind the 9-character marker.
    // Without a token in the answer it returns an empty string, which is why the callers test the
    // result with IsId before they build urls from it.
    std::string KmsToken()
    {
        const SAnswer answer =
            m_host.Request("GET", "/kms/services/rest/operationService/getTokenInfo?username=admin&&password=pw123");
        const size_t uAt = answer.strBody.find("\"token\":\"");
        return uAt == std::string::npos ? std::string() : answer.strBody.substr(uAt + 9, 32);
    }

    CUssTestHost m_host;
};

TEST_F(UssServer, TomcatUploadStoresReportsIndexesAndServesEveryFile)
{
    const std::string strA = Binary(70000);
    const std::string strB = "second file";
    const SAnswer answer =
        m_host.Request("POST", "/service/upload_pic.php", {}, {}, {{"f1", "a b%+.jpg", strA}, {"f2", "b.txt", strB}});
    EXPECT_EQ(200, answer.lStatus);
    EXPECT_EQ("UploadResult: Result=1", answer.strBody);
    ASSERT_EQ(1u, m_host.m_vecReports.size());
    const std::vector<std::string> vecUrls = m_host.m_vecReports[0];
    ASSERT_EQ(2u, vecUrls.size());
    // Blank as "+", "%" and "+" of the name as "A".
    EXPECT_EQ("/", vecUrls[0].substr(0, 1));
    EXPECT_TRUE(IsId(vecUrls[0].substr(1, 32)));
    EXPECT_EQ("a+bAA.jpg", vecUrls[0].substr(33));
    EXPECT_EQ(strA, m_host.Request("GET", vecUrls[0]).strBody);
    EXPECT_EQ(strB, m_host.Request("GET", vecUrls[1]).strBody);

    // The index is keyed by the url as it was reported, and the hash in a row is taken over that
    // url, not over the file's bytes.
    const auto mapRows = m_host.IndexRows();
    ASSERT_EQ(2u, mapRows.size());
    for (const std::string &strUrl : vecUrls) {
        ASSERT_EQ(1u, mapRows.count(strUrl));
        EXPECT_EQ(Sha256(strUrl), mapRows.at(strUrl).strSha);
        // Rows of this dialect carry 0; rows of KMS and cloud uploads carry 1.
        EXPECT_EQ(0, mapRows.at(strUrl).iToken);
    }
}

TEST_F(UssServer, TomcatPartialFailureReportsSavedFilesAndAnswersResultZero)
{
    // Counted from 0: 1.jpg is saved and 2.jpg fails. 3.jpg is not saved either, so the report and
    // the index hold one entry each while the status stays 200.
    m_host.m_iFailSaveAt = 1;
    const SAnswer answer = m_host.Request("POST", "/service/upload_pic.php", {}, {},
                                          {{"a", "1.jpg", "one"}, {"b", "2.jpg", "two"}, {"c", "3.jpg", "three"}});
    EXPECT_EQ(200, answer.lStatus);
    EXPECT_EQ("UploadResult: Result=0", answer.strBody);
    ASSERT_EQ(1u, m_host.m_vecReports.size());
    ASSERT_EQ(1u, m_host.m_vecReports[0].size());
    EXPECT_EQ("one", m_host.Request("GET", m_host.m_vecReports[0][0]).strBody);
    EXPECT_EQ(1u, m_host.IndexRows().size());
}

TEST_F(UssServer, VrbUploadTakesTheNameFromTheFirstLineOnly)
{
    // The content itself begins with a second filename field and a line end. The server must split
    // at the first CRLF only: the name is pic.jpg, and everything after that line end, the bogus
    // field included, comes back as data.
    const std::string strData = "&filename=bogus\r\n" + Binary(5000);
    SAnswer answer = m_host.Request("POST", "/sdk.post?x=1", {}, "filename=pic.jpg&code=77\r\n" + strData);
    EXPECT_EQ(200, answer.lStatus);
    // Slash and id make 33, pic.jpg makes 7.
    ASSERT_EQ(33u + 7u, answer.strBody.size());
    EXPECT_EQ("pic.jpg", answer.strBody.substr(33));
    EXPECT_EQ(strData, m_host.Request("GET", answer.strBody).strBody);

    // With no CRLF there is no content to read, so the request fails even though a name is given.
    answer = m_host.Request("POST", "/sdk.post", {}, std::string("filename=no-line-end"));
    EXPECT_EQ(500, answer.lStatus);
    EXPECT_EQ("CProtocolProcVRB::Proc read file content fail", answer.strBody);
    // Here the first line ends properly but has no name. The one after the line end is content and
    // must not be picked up.
    answer = m_host.Request("POST", "/sdk.post", {}, std::string("code=1\r\nfilename=late"));
    EXPECT_EQ(500, answer.lStatus);
    EXPECT_EQ("CProtocolProcVRB::Proc get filename fail", answer.strBody);
}

TEST_F(UssServer, NamesThatClimbOutStayInsideTheStorageFolder)
{
    // The names climb with slashes, with backslashes and with bare dots, or carry a drive prefix
    // or a control character. None is refused: each upload must succeed and be readable under the
    // url it was given.
    for (const char *szName : {"x/../../evil", "..\\..\\evil", "../", "c:evil", "..", "sub/\x01evil"}) {
        const SAnswer answer =
            m_host.Request("POST", "/sdk.post", {}, std::string("filename=") + szName + "&code=1\r\nDATA");
        ASSERT_EQ(200, answer.lStatus) << szName;
        ASSERT_NE("fail", answer.strBody) << szName;
        EXPECT_EQ("DATA", m_host.Request("GET", answer.strBody).strBody) << szName;
    }
    // The names as they were saved must hold no separator and no dot pair, and must start with the
    // id, so what the client sent can only follow it.
    for (const std::string &strName : m_host.m_vecSavedNames) {
        EXPECT_EQ(std::string::npos, strName.find('/')) << strName;
        EXPECT_EQ(std::string::npos, strName.find('\\')) << strName;
        EXPECT_EQ(std::string::npos, strName.find("..")) << strName;
        EXPECT_TRUE(IsId(strName.substr(0, 32))) << strName;
    }
    // Where "x/../../evil" would end up if it were used as a path: next to the storage folder, not
    // in it.
    std::ifstream outside(m_host.Folder() + "/../evil");
    EXPECT_FALSE(outside.good());
}

TEST_F(UssServer, KmsTokenAndUpload)
{
    // The refusals differ in the message, not in the status, which is 200 throughout. A missing
    // field is told apart from an empty one: without a password field the message names the
    // password, while empty values get the general credentials error.
    struct
    {
        const char *szQuery;
        const char *szBody;
    } kRefusals[] = {
        {"?username=admin", "{\"ret\":1,\"msg\":\"URI无密码\"}"},
        {"?password=pw123", "{\"ret\":1,\"msg\":\"URI无用户名\"}"},
        {"?username=admin&&password=wrong", "{\"ret\":1,\"msg\":\"用户信息校验错误\"}"},
        {"?username=&&password=", "{\"ret\":1,\"msg\":\"用户信息校验错误\"}"},
    };
    for (const auto &c : kRefusals) {
        const SAnswer answer =
            m_host.Request("GET", std::string("/kms/services/rest/operationService/getTokenInfo") + c.szQuery);
        EXPECT_EQ(200, answer.lStatus) << c.szQuery;
        EXPECT_EQ(c.szBody, answer.strBody) << c.szQuery;
    }
    // The host may accept another user; empty credentials never pass.
    m_host.m_bAcceptUser = true;
    // The token differs with each login, so the text in front of it is compared and must stand at
    // position 0.
    EXPECT_EQ(0u,
              m_host.Request("GET", "/kms/services/rest/operationService/getTokenInfo?username=x&&password=y")
                  .strBody.find("{\"ret\":0,\"msg\":\"操作成功\",\"token\":\""));
    EXPECT_EQ("{\"ret\":1,\"msg\":\"用户信息校验错误\"}",
              m_host.Request("GET", "/kms/services/rest/operationService/getTokenInfo?username=&&password=").strBody);

    const std::string strToken = KmsToken();
    ASSERT_TRUE(IsId(strToken));
    const std::string strUpload = "/kms/services/rest/uploadService/httpFileUpload";
    const std::string strData = Binary(3000);
    // The part's file name does not appear in the url of the answer; the file is fetched by id
    // alone.
    SAnswer answer = m_host.Request("POST", strUpload + "?token=" + strToken, {}, {}, {{"file", "k.bin", strData}});
    EXPECT_EQ(200, answer.lStatus);
    const std::string strPrefix =
        "{\"ret\":0,\"msg\":\"操作成功!\",\"url\":\"/kms/services/rest/dataInfoService/downloadFile?id=";
    ASSERT_EQ(0u, answer.strBody.find(strPrefix)) << answer.strBody;
    const std::string strId = answer.strBody.substr(strPrefix.size(), 32);
    EXPECT_TRUE(IsId(strId));
    // Nothing but the closing quote and brace may follow the id, which also proves that the id is
    // exactly 32 characters long.
    EXPECT_EQ("\"}", answer.strBody.substr(strPrefix.size() + 32));
    const std::string strUrl = "/kms/services/rest/dataInfoService/downloadFile?id=" + strId;
    EXPECT_EQ(strData, m_host.Request("GET", strUrl).strBody);
    // The token is optional for this download, but a valid one must not get in the way.
    EXPECT_EQ(strData, m_host.Request("GET", strUrl + "&token=" + strToken).strBody);
    const auto mapRows = m_host.IndexRows();
    // The key in the index is not the plain url: after the leading slash, the slashes, the
    // question mark and the equals sign are percent-encoded (%2F, %3F, %3D). The hash below is
    // taken over this encoded text, so a lookup with the plain url finds no row.
    const std::string strStored = "/kms%2Fservices%2Frest%2FdataInfoService%2FdownloadFile%3Fid%3D" + strId;
    ASSERT_EQ(1u, mapRows.count(strStored));
    EXPECT_EQ(Sha256(strStored), mapRows.at(strStored).strSha);
    EXPECT_EQ(1, mapRows.at(strStored).iToken);

    // An unknown token and no token at all get the same answer.
    for (const std::string &strQuery : {std::string("?token=0123456789ABCDEF0123456789ABCDEF"), std::string()}) {
        answer = m_host.Request("POST", strUpload + strQuery, {}, {}, {{"file", "k.bin", "x"}});
        EXPECT_EQ(200, answer.lStatus);
        EXPECT_EQ("{\"ret\":1,\"msg\":\"token值校验失败!\"}", answer.strBody);
    }
    // With a valid token the number of files is what counts: two parts end in status 500, unlike
    // the token refusals above.
    answer = m_host.Request("POST", strUpload + "?token=" + strToken, {}, {}, {{"a", "1", "x"}, {"b", "2", "y"}});
    EXPECT_EQ(500, answer.lStatus);
    EXPECT_EQ("CProtocolProcKMS::Proc_UploadFile GetMimeData fail", answer.strBody);
}

TEST_F(UssServer, TokensOfUploadAndDownloadUrlsAreMaskedInTheLogFile)
{
    const std::string strLogFolder = m_host.Folder() + "/log";
    // Logging starts before the login, so the token and the password pass through requests that
    // are logged.
    ASSERT_EQ(1, NET_USS_SetLogToFile(3, strLogFolder.c_str(), 0));
    const std::string strToken = KmsToken();
    ASSERT_TRUE(IsId(strToken));
    const std::string strUpload = "/kms/services/rest/uploadService/httpFileUpload";
    SAnswer answer = m_host.Request("POST", strUpload + "?token=" + strToken, {}, {}, {{"file", "k.bin", "bytes"}});
    ASSERT_EQ(200, answer.lStatus);
    const size_t uAt = answer.strBody.find("/kms/services/rest/dataInfoService/downloadFile?id=");
    ASSERT_NE(std::string::npos, uAt) << answer.strBody;
    // The url ends at the last quote of the answer, the one before the closing brace.
    const std::string strUrl = answer.strBody.substr(uAt, answer.strBody.rfind('"') - uAt);
    EXPECT_EQ("bytes", m_host.Request("GET", strUrl + "&token=" + strToken).strBody);
    m_host.Request("GET", "/kms/services/rest/operationService/getTokenInfo?username=admin&&password=pw123");
    m_host.Stop(); // writes out what the log still buffers

    std::string strLog;
    // The folder is searched in depth and the files are joined, so the checks do not depend on how
    // the log names or splits its files.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(strLogFolder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream file(entry.path());
        strLog.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The masked forms must be present, not just the secrets absent; otherwise an empty log would
    // pass. The path and the user name stay readable, and only the values of token and password
    // become ***.
    EXPECT_NE(std::string::npos, strLog.find(strUpload + "?token=***")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find(strUrl + "&token=***")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("username=admin&&password=***")) << strLog;
    EXPECT_EQ(std::string::npos, strLog.find(strToken)) << strLog;
    EXPECT_EQ(std::string::npos, strLog.find("pw123")) << strLog;
}

TEST_F(UssServer, CloudPathsNeedAValidSignature)
{
    const std::string strJson = "{\"ErrorCode\": %d, \"Message\": \"%s\"}";
    // From top to bottom: no headers, a scheme the server does not take, a wrong secret for a
    // known access key, an unknown access key, and a correct signature whose time is off by 3600.
    // An unknown key gets 401, the other signature faults 403, and missing headers 400.
    struct
    {
        std::vector<std::string> vecHeaders;
        long lStatus;
        const char *szBody;
    } kCases[] = {
        {{}, 400, "{\"ErrorCode\": -50003, \"Message\": \"输入的参数错误\"}"},
        {{"Authorization: basic abc"}, 403, "{\"ErrorCode\": -58002, \"Message\": \"访问被拒绝，摘要验证不通过\"}"},
        {CUssTestHost::SignedHeaders("GET", "/Norvcstor/PoolList", "", kAccessKey, "wrong"), 403,
         "{\"ErrorCode\": -58002, \"Message\": \"访问被拒绝，摘要验证不通过\"}"},
        {CUssTestHost::SignedHeaders("GET", "/Norvcstor/PoolList", "", "AK-unknown", kSecretKey), 401,
         "{\"ErrorCode\": -58003, \"Message\": \"账号异常\"}"},
        {CUssTestHost::SignedHeaders("GET", "/Norvcstor/PoolList", "", kAccessKey, kSecretKey, 3600), 403,
         "{\"ErrorCode\": -58006, \"Message\": \"请求的时间戳与服务器时间戳偏差超过阈值\"}"},
    };
    for (const auto &c : kCases) {
        const SAnswer answer = m_host.Request("GET", "/Norvcstor/PoolList", c.vecHeaders);
        EXPECT_EQ(c.lStatus, answer.lStatus) << c.szBody;
        EXPECT_EQ(c.szBody, answer.strBody);
    }
    SAnswer answer =
        m_host.Request("GET", "/Norvcstor/PoolList",
                       CUssTestHost::SignedHeaders("GET", "/Norvcstor/PoolList", "", kAccessKey, kSecretKey));
    EXPECT_EQ(200, answer.lStatus);
    // Compared as a whole, so the order of the fields, the tabs and the line ends belong to the
    // expected answer too.
    EXPECT_EQ(
        "{\n\t\"Marker\":\t\"\",\n\t\"MaxKeys\":\t3000,\n\t\"IsTruncated\":\tfalse,\n\t\"PoolCount\":\t1,\n"
        "\t\"List\":\t[{\n\t\t\t\"PoolID\":\t\"1\",\n\t\t\t\"PoolName\":\t\"test\",\n\t\t\t\"PoolType\":\t3,\n"
        "\t\t\t\"CoverType\":\t0,\n\t\t\t\"LockLimit\":\t10,\n\t\t\t\"Size\":\t1000,\n\t\t\t\"FreeSize\":\t1000,\n"
        "\t\t\t\"PoolStatus\":\t1,\n\t\t\t\"BeginTime\":\t1,\n\t\t\t\"CoverTime\":\t1,\n\t\t\t\"DomainID\":\t\"1\"\n"
        "\t\t}]\n}",
        answer.strBody);
    // A secret key the host gives for another access key works too.
    answer = m_host.Request("GET", "/Norvcstor/PoolList",
                            CUssTestHost::SignedHeaders("GET", "/Norvcstor/PoolList", "", "AK-host", "SK-host"));
    EXPECT_EQ(200, answer.lStatus);
    // The signature covers the query as well as the path. Being valid, it lets the request get as
    // far as the pool lookup, which fails because the list above has pool 1 only.
    answer =
        m_host.Request("GET", "/Norvcstor/BestNode?PoolID=2",
                       CUssTestHost::SignedHeaders("GET", "/Norvcstor/BestNode?PoolID=2", "", kAccessKey, kSecretKey));
    EXPECT_EQ(404, answer.lStatus);
    EXPECT_EQ("{\"ErrorCode\": -58102, \"Message\": \"该存储资源池不存在\"}", answer.strBody);
}

TEST_F(UssServer, CloudBestNodeAndPictureUpload)
{
    const std::string strNode = "/Norvcstor/BestNode?PoolID=1";
    SAnswer answer =
        m_host.Request("GET", strNode, CUssTestHost::SignedHeaders("GET", strNode, "", kAccessKey, kSecretKey));
    EXPECT_EQ(200, answer.lStatus);
    // The node names this same server as the gateway, with the port as a string although it is a
    // number.
    const std::string strHead = "{\n\t\"GatewayIP\":\t\"127.0.0.1\",\n\t\"GatewayPort\":\t\"" +
        std::to_string(m_host.Port()) + "\",\n\t\"Token\":\t\"";
    ASSERT_EQ(0u, answer.strBody.find(strHead)) << answer.strBody;
    const std::string strToken = answer.strBody.substr(strHead.size(), 32);
    EXPECT_TRUE(IsId(strToken));
    EXPECT_EQ("\"\n}", answer.strBody.substr(strHead.size() + 32));

    const std::string strWrite = "/Norvcstor/Picture/Write";
    const std::string strPicture = Binary(12345);
    // Builds the form with the type, the length and the token left open, so that a case can spoil
    // one of them and keep the rest correct. The plain fields have an empty file name; the picture
    // is the one part with a file name.
    auto parts = [&](const char *szType, const std::string &strLength, const std::string &strTok) {
        return std::vector<SPart>{
            {"PoolID", "", "1"},   {"TimeStamp", "", "1700000000000"}, {"PictureType", "", szType},
            {"Token", "", strTok}, {"PictureLength", "", strLength},   {"Picture", "cam.jpg", strPicture}};
    };
    // These headers serve all four uploads below although the forms differ: the signature is made
    // from the method, the path and the content type, not from the form.
    const auto headers = CUssTestHost::SignedHeaders("POST", strWrite, "multipart/form-data", kAccessKey, kSecretKey);
    // Each case has one wrong value: a picture type of 4, a length one byte short of the 12345
    // sent, and a token that BestNode did not hand out.
    struct
    {
        const char *szType;
        std::string strLength;
        std::string strToken;
        long lStatus;
        const char *szBody;
    } kRefusals[] = {
        {"4", "12345", strToken, 400, "{\"ErrorCode\": -50003, \"Message\": \"输入的参数错误\"}"},
        {"1", "12344", strToken, 400, "{\"ErrorCode\": -58008, \"Message\": \"数据大小与Content-Length不对应\"}"},
        {"1", "12345", "0123456789ABCDEF0123456789ABCDEF", 400,
         "{\"ErrorCode\": -58005, \"Message\": \"存储Token错误\"}"},
    };
    for (const auto &c : kRefusals) {
        answer = m_host.Request("POST", strWrite, headers, {}, parts(c.szType, c.strLength, c.strToken));
        EXPECT_EQ(c.lStatus, answer.lStatus);
        EXPECT_EQ(c.szBody, answer.strBody);
    }
    // The same token still works after the refusals, so a failed upload does not use it up.
    answer = m_host.Request("POST", strWrite, headers, {}, parts("1", "12345", strToken));
    EXPECT_EQ(200, answer.lStatus);
    const std::string strPrefix = "{\"PictureUrl\": \"/";
    ASSERT_EQ(0u, answer.strBody.find(strPrefix)) << answer.strBody;
    // The prefix includes the slash that starts the url, so the cut begins one character before
    // its end. The length is the slash, the 32 of the id and the 7 of cam.jpg.
    const std::string strUrl = answer.strBody.substr(strPrefix.size() - 1, 1 + 32 + 7);
    EXPECT_EQ("cam.jpg", strUrl.substr(33));
    EXPECT_EQ(strPicture, m_host.Request("GET", strUrl).strBody);
    // The picture can be fetched without a signature, as above, and a valid one is accepted too.
    EXPECT_EQ(
        strPicture,
        m_host.Request("GET", strUrl, CUssTestHost::SignedHeaders("GET", strUrl, "", kAccessKey, kSecretKey)).strBody);
    EXPECT_EQ(1, m_host.IndexRows().at(strUrl).iToken);
}

TEST_F(UssServer, DownloadAndRemoval)
{
    const SAnswer upload = m_host.Request("POST", "/sdk.post", {}, "filename=r.bin&code=1\r\nREMOVE ME");
    const std::string strUrl = upload.strBody;
    const std::string strToken = KmsToken();
    ASSERT_TRUE(IsId(strToken));

    // The order matters, as the cases share one stored file. The reads and refusals come first and
    // must leave it in place; then it is removed, and the same removal and a plain download must
    // fail. A download needs no token, but a wrong one spoils it, and text after the 32 characters
    // of a valid one does no harm. A removal without a token is refused.
    struct
    {
        std::string strMethod;
        std::string strPath;
        long lStatus;
        std::string strBody;
    } kCases[] = {
        {"GET", "/never-stored", 500, "CProtocolProcDownload::Proc GetFile fail"},
        {"GET", strUrl + "?token=0123456789ABCDEF0123456789ABCDEF", 500, "CProtocolProcDownload::Proc CheckToken fail"},
        {"GET", strUrl + "&token=" + strToken + "EXTRA", 200, "REMOVE ME"},
        {"PUT", strUrl, 500, ""},
        {"POST", "/unknown", 500, "CProtocolPrcMgr::Proc new fail or unkown protocol."},
        {"DELETE", strUrl, 500, "CProtocolProcRemove::Proc CheckToken fail"},
        {"DELETE", "/never-stored?token=" + strToken, 500, "CProtocolProcRemove::Proc RemoveFile fail"},
        {"DELETE", strUrl + "?token=" + strToken, 200, "delete file success!"},
        {"DELETE", strUrl + "?token=" + strToken, 500, "CProtocolProcRemove::Proc RemoveFile fail"},
        {"GET", strUrl, 500, "CProtocolProcDownload::Proc GetFile fail"},
    };
    for (const auto &c : kCases) {
        const SAnswer answer = m_host.Request(c.strMethod, c.strPath);
        EXPECT_EQ(c.lStatus, answer.lStatus) << c.strMethod << " " << c.strPath;
        EXPECT_EQ(c.strBody, answer.strBody) << c.strMethod << " " << c.strPath;
    }
    EXPECT_TRUE(m_host.IndexRows().empty());
    // The list keeps the name after the removal, so it can still be used to look for the file on
    // disk.
    EXPECT_TRUE(m_host.m_vecSavedNames.size() == 1);
    std::ifstream gone(m_host.Folder() + "/" + m_host.m_vecSavedNames[0]);
    EXPECT_FALSE(gone.good());
}

TEST_F(UssServer, SignedRemovalAndReadOnlyStoredFile)
{
    const std::string strUrl = m_host.Request("POST", "/sdk.post", {}, "filename=ro.bin&code=1\r\nREAD ONLY").strBody;
    const std::string strPath = m_host.Folder() + "/" + m_host.m_vecSavedNames.at(0);
    // Without write permission the file can still be served, so the download must not open it for
    // writing. The removal below must work too; on POSIX systems that depends on the rights of the
    // folder, not of the file.
    ASSERT_EQ(0, chmod(strPath.c_str(), 0444));
    EXPECT_EQ("READ ONLY", m_host.Request("GET", strUrl).strBody);
    // A bad signature fails with its own message, not with the token error that a removal without
    // credentials gets. The file must survive this, or the next request would have nothing to
    // remove.
    SAnswer answer =
        m_host.Request("DELETE", strUrl, CUssTestHost::SignedHeaders("DELETE", strUrl, "", kAccessKey, "bad"));
    EXPECT_EQ(500, answer.lStatus);
    EXPECT_EQ("CProtocolProcRemove::Proc CheckSign fail", answer.strBody);
    // A valid signature is enough here: no token is sent.
    answer =
        m_host.Request("DELETE", strUrl, CUssTestHost::SignedHeaders("DELETE", strUrl, "", kAccessKey, kSecretKey));
    EXPECT_EQ(200, answer.lStatus);
    EXPECT_EQ("delete file success!", answer.strBody);
}

} // namespace

TEST_F(UssServer, FailedLoginsAreSlowedPerAddressWhileOthersStayFast)
{
    // Sends the login as raw text, because szFrom sets the address it comes from. Connection:
    // close makes the server end the connection after one answer. The body is what follows the
    // first blank line; an answer without one is returned whole, so it shows up in the failed
    // comparison.
    const auto login = [&](const char *szPassword, const char *szFrom) {
        const std::string strAnswer =
            m_host.Raw(std::string("GET /kms/services/rest/operationService/getTokenInfo?username=admin&&password=") +
                           szPassword + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
                       szFrom);
        const size_t uBody = strAnswer.find("\r\n\r\n");
        return uBody == std::string::npos ? strAnswer : strAnswer.substr(uBody + 4);
    };
    const std::string strWrong = "{\"ret\":1,\"msg\":\"用户信息校验错误\"}";
    const std::string strWait = "{\"ret\":1,\"msg\":\"登录失败次数过多，请稍后再试\"}";
    const std::string strToken = "{\"ret\":0,\"msg\":\"操作成功\",\"token\":\"";
    // The first failures are answered as such; soon the address must wait
    // (a second at first) and its tries are refused unchecked.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(strWrong, login("guess", "127.0.0.1")) << i;
    }
    int iTries = 0;
    std::string strAnswer;
    // Goes on guessing until the answer is no longer the wrong-password one. The bound of 50 ends
    // the loop if no delay ever sets in, and the next check then fails.
    while (iTries < 50 && (strAnswer = login("guess", "127.0.0.1")) == strWrong) {
        ++iTries;
    }
    EXPECT_EQ(strWait, strAnswer);
    // At least one more guess after the first three must be answered as wrong, so the delay may
    // not start before the fourth failure.
    EXPECT_GE(iTries, 1);
    // Another address is not slowed, and its correct login works at once.
    EXPECT_EQ(0u, login("pw123", "127.0.0.2").find(strToken));
    // One failure between two correct logins must not make this address wait.
    EXPECT_EQ(strWrong, login("guess", "127.0.0.2"));
    EXPECT_EQ(0u, login("pw123", "127.0.0.2").find(strToken));
}
