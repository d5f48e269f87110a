/*
** The local web server of the globe link (see kmlserver.h). Owns
** gKmlClient, the registered port and the bytes of the current request.
*/
#include "track/kmlserver.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/binfile.h"
#include "platform/tcpserver.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/error.h"
#include "session/settings.h"
#include "track/googleearth.h"

unsigned gKmlClient = 0;

static int gServerPort = 0;                /* port listened on; 0 none */
static int gAskedPort = 0;                 /* the option's port it was registered for */
static char gRequest[256];                 /* what the client sent so far (at most 255 bytes) */
static int gRequestLength = 0;

static const int kIoTimeoutMs = 1000;
static const char kInitRequest[] = "GET /init.kml";
static const char kIconRequest[] = "GET /googleearth/sportscar.png ";
static const char kIconFile[] = "icones/sportscar.png";   /* relative to the working folder */

/* "Sun, 06 Nov 1994 08:49:37 GMT": English names whatever the locale. */
static std::string HttpDate(std::time_t now)
{
    static const char *const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    gmtime_r(&now, &t);
    return CFormat("%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[t.tm_wday % 7], t.tm_mday, kMonths[t.tm_mon % 12],
                   t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
}

static void CloseClient()
{
    if (gKmlClient)
        DisconnectTCPClient(gKmlClient);
    gKmlClient = 0;
    gRequestLength = 0;
}

/* The header (one write) and the body (a second one). */
static void SendResponse(const char *contentType, const void *body, size_t length)
{
    const std::string date = HttpDate(std::time(nullptr));
    const std::string header = "HTTP/1.0 200 OK\r\n"
                               "Date: " + date + "\r\n"
                               "Server: Lunvo/2.0\r\n"
                               "Content-Type: " + contentType + "\r\n" +
                               CFormat("Content-Length: %d\r\n", (int)length) +
                               "Expires: " + date + "\r\n"
                               "\r\n";
    ServerTCPWrite(gKmlClient, header.data(), (int)header.size(), kIoTimeoutMs);
    ServerTCPWrite(gKmlClient, body, (int)length, kIoTimeoutMs);
}

static bool Starts(const char *request, const char *prefix)
{
    return std::strncmp(request, prefix, std::strlen(prefix)) == 0;
}

void AnswerKmlRequest(const char *request)
{
    if (Starts(request, kInitRequest)) {
        const std::string document = KmlDocumentToServe();
        SendResponse("application/vnd.google-earth.kml+xml", document.data(), document.size());
    } else if (Starts(request, kIconRequest)) {
        /* The placemark's car picture, from the program's icons. */
        std::vector<uint8_t> png;
        if (ReadWholeBinary(kIconFile, &png))
            SendResponse("image/png", png.data(), png.size());
    }
    CloseClient();
}

/* A request is judged once "GET /init.kml" or its first line has arrived,
** or 255 bytes; a request that comes in pieces waits for the rest within
** the client's time limit. */
static void ReadRequest()
{
    const int room = (int)sizeof gRequest - 1 - gRequestLength;
    const int n = ServerTCPRead(gKmlClient, gRequest + gRequestLength, room, kIoTimeoutMs);
    if (n < 0) {
        CloseClient();
        return;
    }
    gRequestLength += n;
    gRequest[gRequestLength] = 0;
    const bool line = std::memchr(gRequest, '\n', (size_t)gRequestLength) != nullptr ||
                      std::memchr(gRequest, '\r', (size_t)gRequestLength) != nullptr;
    /* The first 13 characters decide: once "GET /init.kml" is in, nothing
    ** that follows can change the answer. */
    const bool init = Starts(gRequest, kInitRequest);
    if (line || init || gRequestLength >= (int)sizeof gRequest - 1)
        AnswerKmlRequest(gRequest);
}

int KmlServerCallback(unsigned handle, int event, int error, void *callbackData)
{
    (void)error, (void)callbackData;
    switch (event) {
    case TCP_CONNECT:
        if (gKmlClient) {
            DisconnectTCPClient(handle);
            break;
        }
        gKmlClient = handle;
        gRequestLength = 0;
        SetTCPDisconnectMode(handle, 0);
        SetTCPTimeLimit(handle, kKmlClientLimitMs);
        break;
    case TCP_DISCONNECT:
        if (handle == gKmlClient) {
            gKmlClient = 0;
            gRequestLength = 0;
        }
        break;
    case TCP_DATAREADY:
        if (handle == gKmlClient)
            ReadRequest();
        break;
    }
    return 0;
}

void StartKmlServer()
{
    if (gDataSettings.googleOn != 1 || gServerPort)
        return;
    const int port = RegisterTCPServer(gDataSettings.googlePort, KmlServerCallback, nullptr);
    if (port > 0) {
        gServerPort = port;
        gAskedPort = gDataSettings.googlePort;
        return;
    }
    const bool inUse = port == TCP_PORT_IN_USE;
    MessagePopup(MessageText(0),
                 CFormat(LangText("The live position link cannot use port %d (%s). The globe program will not "
                                  "follow the car in this run; choose another port under Options > Map "
                                  "(\"Local server port\") and start again.",
                                  "La liaison de position en direct ne peut pas utiliser le port %d (%s). Le "
                                  "globe ne suivra pas la voiture avant le prochain démarrage ; choisissez un autre "
                                  "port dans Options > Tracé (« Port du serveur local ») et redémarrez."),
                         gDataSettings.googlePort,
                         inUse ? LangText("already in use", "déjà utilisé") : LangText("refused", "refusé")));
}

int KmlServerPort()
{
    return gServerPort;
}

void StopKmlServer()
{
    if (gKmlClient)
        DisconnectTCPClient(gKmlClient);
    if (gServerPort)
        UnregisterTCPServer(gServerPort);
    gServerPort = 0;
    gAskedPort = 0;
    gKmlClient = 0;
    gRequestLength = 0;
}

void ApplyKmlServerOption()
{
    if (gServerPort && (gDataSettings.googleOn != 1 || gAskedPort != gDataSettings.googlePort))
        StopKmlServer();
    StartKmlServer();
}
