// The version query on the wire, against a server of the test's own on
// 127.0.0.1.
#include "Http_Version_Query.h"
#include "Local_Http_Server.h"
#include "Version_Check.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Without a Content-Length the body ends when the connection closes. Tests that expect true need
// 2.101 to be above SW_Version.
const std::string Ok_Newer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nVER. 2.101";

// Sets an environment variable for the life of the object.
class Scoped_Env
{
public:
    // The old value is saved in the initialiser list, before the body overwrites it.
    Scoped_Env(const char* name, const char* value)
        : Name(name), Had(qEnvironmentVariableIsSet(name)), Old(qgetenv(name))
    {
        qputenv(Name, value);
    }
    ~Scoped_Env()
    {
        // Had tells a variable that was unset from one that was set but empty, since qgetenv gives
        // an empty array for both.
        if (Had)
            qputenv(Name, Old);
        else
            qunsetenv(Name);
    }

private:
    const char* Name;
    bool Had;
    QByteArray Old;
};

TEST(Version_Query_Wire, Sends_The_Exact_Request_And_Reads_The_Body)
{
    Local_Http_Server server(Ok_Newer);
    const QString port = server.Base_Url().section(QLatin1Char(':'), 2);
    // A proxy of the environment must not be used.
    Scoped_Env proxy("http_proxy", "http://127.0.0.1:1");
    Scoped_Env all_proxy("ALL_PROXY", "http://127.0.0.1:1");

    EXPECT_TRUE(Check_Version(Make_Version_Query(server.Base_Url(), 5000)));

    const std::string expected =
        "GET /home/download/GetversionSW.asp?nomesw=ZE48270 HTTP/1.0\r\n"
        "Host: 127.0.0.1:"
        + port.toStdString()
        + "\r\n"
          "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
          "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
          "\r\n";
    // The whole text is compared, so an added header, a changed order or a different HTTP version
    // fails the test.
    EXPECT_EQ(server.Request(), expected);
}

TEST(Version_Query_Wire, Body_Of_A_Success_Is_The_Reply)
{
    // Content-Length counts the ten characters of the version text plus CR and LF. The line end
    // must come through here, as trimming is left to Reply_Is_Newer.
    Local_Http_Server server("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nVER. 0.000\r\n");
    EXPECT_EQ(Http_Get_Version_Reply(Version_Query_Url(server.Base_Url(), "ZE48270"), 5000),
              QStringLiteral("VER. 0.000\r\n"));
}

// Name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Failure_Case
{
    const char* Name;
    const char* Response;
};

class Version_Query_Failure : public testing::TestWithParam<Failure_Case>
{};

// Both levels are tested, the raw reply and the final decision, so the server has to answer two
// requests in each case.
TEST_P(Version_Query_Failure, Gives_No_Reply_And_False)
{
    Local_Http_Server server(std::string(GetParam().Response));
    const QString url = Version_Query_Url(server.Base_Url(), "ZE48270");
    EXPECT_EQ(Http_Get_Version_Reply(url, 5000), QString());
    EXPECT_FALSE(Check_Version(Make_Version_Query(server.Base_Url(), 5000)));
}

// The three error statuses carry a newer version in their bodies, so the check would give true if
// the status were ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, Version_Query_Failure,
    testing::Values(Failure_Case{"Not_Found", "HTTP/1.0 404 Not Found\r\n\r\nVER. 2.101"},
                    Failure_Case{"Server_Error", "HTTP/1.0 500 Internal Server Error\r\n\r\nVER. 2.101"},
                    Failure_Case{"Redirect_Not_Followed",
                                 "HTTP/1.0 302 Found\r\nLocation: /elsewhere\r\n\r\nVER. 2.101"},
                    Failure_Case{"Not_Http", "VER. 2.101"}, Failure_Case{"Closed_Without_Reply", ""}),
    [](const testing::TestParamInfo<Failure_Case>& info) { return info.param.Name; });

TEST(Version_Query_Wire, A_Silent_Server_Gives_False_After_The_Time_Out)
{
    Local_Http_Server server(std::nullopt);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Check_Version(Make_Version_Query(server.Base_Url(), 300)));
    // Only a guard against hanging; the time-out itself is 300 ms.
    EXPECT_LT(clock.elapsed(), 8000);
    // Shows that the request did reach the server, so the false above came from waiting in vain
    // and not from a failed connection.
    EXPECT_NE(server.Request().find("GET /home/download/"), std::string::npos);
}

TEST(Version_Query_Wire, Nobody_Listening_Gives_False)
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(Closed_Local_Port());
    EXPECT_FALSE(Check_Version(Make_Version_Query(base, 2000)));
}

TEST(Version_Query_Wire, Only_Web_Protocols_Are_Used)
{
    // The file scheme is not in the protocol list set on the handle, so libcurl refuses the URL
    // before reading anything.
    EXPECT_EQ(Http_Get_Version_Reply(QStringLiteral("file:///etc/hostname"), 2000), QString());
}

} // namespace
