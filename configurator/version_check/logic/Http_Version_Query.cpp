/*
 * Performs one blocking GET with a libcurl easy handle and folds every failure into an empty
 * string. libcurl hands the body over in pieces to a write callback, which gathers them in a local
 * buffer; that buffer is decoded as UTF-8 only after the transfer has succeeded and the status is
 * known to be 2xx. Smart pointers own the handle and the header list, so each early return
 * releases them.
 */
#include "Http_Version_Query.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

namespace {

// A reply longer than this is no version text; the transfer is cut off
// rather than letting a server fill the memory.
constexpr size_t Max_Reply_Bytes = 1024 * 1024;

size_t Append_Body(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    // One reply can arrive in several calls, so the limit applies to the sum: with 1048000 bytes
    // gathered, a piece of 576 still fits and one of 577 does not.
    if (body->size() + bytes > Max_Reply_Bytes)
        return 0; // aborts the transfer
    body->append(data, bytes);
    return bytes;
}

void Init_Curl_Once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Curl_Cleanup
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct Slist_Cleanup
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

QString Http_Get_Version_Reply(const QString& url, int timeout_ms)
{
    Init_Curl_Once();
    std::unique_ptr<CURL, Curl_Cleanup> curl(curl_easy_init());
    if (!curl)
        return {};

    curl_slist* raw_headers =
        curl_slist_append(nullptr, (std::string("Accept: ") + Version_Query_Accept).c_str());
    // libcurl keeps only a pointer to this list, so it has to live until the transfer is over.
    std::unique_ptr<curl_slist, Slist_Cleanup> headers(raw_headers);
    if (!headers)
        return {};

    const QByteArray url_bytes = url.toUtf8();
    std::string body;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url_bytes.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_USERAGENT, Version_Query_User_Agent);
    // The empty proxy overrides any proxy of the environment.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeout_ms));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeout_ms));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Append_Body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);

    // A body over the limit also ends here, because the short count from Append_Body makes the
    // transfer fail.
    if (curl_easy_perform(c) != CURLE_OK)
        return {};
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return {};
    return QString::fromUtf8(body.data(), qsizetype(body.size()));
}
