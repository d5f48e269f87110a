#pragma once
/*
** The local web server of the globe link: a TCP server on the link's port
** (loopback only) that answers "GET /init.kml" with the current placemark
** document (KmlDocumentToServe) in an HTTP/1.0 response and closes the
** connection; it also serves the placemark's car picture
** ("GET /googleearth/sportscar.png "). One client at a time: a second one
** is closed at once.
**
** A conversation:
**
**     no client (gKmlClient 0) --connect--> connected --"GET /init.kml", a line, or 255 bytes--> answered or
**     rejected --> closed (gKmlClient 0)
**     connected --peer closes, read error, or kKmlClientLimitMs passed--> closed
**
** Owns gKmlClient and the request gathered so far. User-interface thread.
*/

/* Conversation handle of the one client; 0 when none. */
extern unsigned gKmlClient;

/* How long one client may keep the link before it is closed. */
constexpr int kKmlClientLimitMs = 2000;

/* Registers the server on gDataSettings.googlePort when the link option is on
** and it is not registered yet; a refusal (port in use) is told to the user
** and the run goes on without the link. Called at start-up. */
void StartKmlServer();
/* After the link's options changed (Options > Map > OK): the server starts
** when the link was turned on, moves when its port changed, stops when the
** link was turned off. */
void ApplyKmlServerOption();
/* The port listened on (0 when not registered): tests register port 0. */
int KmlServerPort();
/* Stops the server, closing its client. */
void StopKmlServer();

/* The server's callback: connect, data ready, disconnect. */
int KmlServerCallback(unsigned handle, int event, int error, void *callbackData);
/* Answers (first 13 characters "GET /init.kml", or the car picture) or
** rejects the request of gKmlClient, then closes it. */
void AnswerKmlRequest(const char *request);
