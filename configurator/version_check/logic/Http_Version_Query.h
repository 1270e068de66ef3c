#pragma once
// The HTTP request of the version check, over libcurl.
#include <QString>

// GET over HTTP/1.0 with the Accept and User-Agent headers the maker's
// server expects; no cookies, no proxy, no authentication, no redirects.
// Blocks the calling thread until the reply, a failure or timeout_ms.
// Returns the body of a 2xx reply; empty on any failure or error status.
QString Http_Get_Version_Reply(const QString& url, int timeout_ms);

inline const char* const Version_Query_Accept =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline const char* const Version_Query_User_Agent = "Mozilla/3.0 (compatible; Indy Library)";
