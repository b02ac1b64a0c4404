#include "FuzzExchange.h"

#include "RawSocket.h"

namespace FieldutilTest {

std::vector<std::string> SeedRequests()
{
    const std::string strMultipart = "--XyZ\r\nContent-Disposition: form-data; name=\"PoolID\"\r\n\r\n1\r\n"
                                     "--XyZ\r\nContent-Disposition: form-data; name=\"Picture\"; filename=\"a.jpg\"\r\n"
                                     "Content-Type: image/jpeg\r\n\r\n\xFF\xD8\xFF\xE0 picture\r\n--XyZ--\r\n";
    return {
        "GET /kms/services/rest/operationService/getTokenInfo?username=a&&password=b HTTP/1.1\r\nHost: x\r\n\r\n",
        "POST /sdk.post HTTP/1.1\r\nHost: x\r\nContent-Length: 26\r\n\r\nfilename=a.jpg&code=\r\nDATA",
        "POST /service/upload_pic.php HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n"
        "Content-Length: " +
            std::to_string(strMultipart.size()) + "\r\n\r\n" + strMultipart,
        "PUT /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n",
        "DELETE /StorageFile/a.jpg?token=0123 HTTP/1.1\r\nHost: x\r\nAuthorization: norvcstor k:s\r\n"
        "Date: Sun, 13 Dec 2026 10:00:00 GMT\r\n\r\n"
        "GET /second HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
        "POST /x HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=bXb\r\n"
        "Transfer-Encoding: chunked\r\n\r\n1e\r\n--bXb\r\nContent-Disposition: form\r\n0\r\n\r\n",
    };
}

std::string Mutate(const std::string &strInput, std::mt19937 &random)
{
    static const char *const kTokens[] = {"\r\n",
                                          "\r\n\r\n",
                                          "--",
                                          "--XyZ",
                                          ";",
                                          "\"",
                                          ":",
                                          "0\r\n\r\n",
                                          "Content-Length: 99999999999\r\n",
                                          "Transfer-Encoding: chunked\r\n",
                                          "boundary=",
                                          "%00",
                                          "\xFF\xFE",
                                          " HTTP/1.0"};
    std::string strOut = strInput;
    const int nSteps = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < nSteps; ++i) {
        const size_t nPos = strOut.empty() ? 0 : random() % (strOut.size() + 1);
        switch (random() % 6) {
        case 0: // flip a byte
            if (!strOut.empty())
                strOut[nPos % strOut.size()] = static_cast<char>(random() & 0xFF);
            break;
        case 1: // insert random bytes
            strOut.insert(nPos, std::string(1 + random() % 16, static_cast<char>(random() & 0xFF)));
            break;
        case 2: // cut
            strOut.erase(nPos, random() % 64);
            break;
        case 3: // insert a token that matters to the parsers
            strOut.insert(nPos, kTokens[random() % (sizeof(kTokens) / sizeof(kTokens[0]))]);
            break;
        case 4: // repeat a stretch
            strOut.insert(nPos, strOut.substr(random() % (strOut.size() + 1), random() % 200));
            break;
        default: // splice with another seed's tail
            strOut = strOut.substr(0, nPos) + strInput.substr(random() % (strInput.size() + 1));
            break;
        }
    }
    return strOut;
}

bool SendRaw(uint16_t wPort, const std::string &strBytes, int nTimeoutMs, const char *pSource)
{
    CRawSocket socket;
    if (!socket.Connect(wPort, pSource))
        return false;
    socket.Send(strBytes);
    socket.ShutDownWrite();
    socket.ReadUntilClosed(nTimeoutMs);
    return true;
}

} // namespace FieldutilTest
