#pragma once
/*
** A small TCP server over Qt Network, run on the user-interface thread.
**
** A server is registered on a port with one callback; every accepted
** connection (a conversation) gets a handle (never 0) and the callback hears
** of it with TCP_CONNECT, of incoming bytes with TCP_DATAREADY and of the
** peer's close with TCP_DISCONNECT. Callbacks run from the event loop, so
** anything that processes events (ProcessSystemEvents, a blocking popup)
** may run them.
**
** Servers listen on the loopback interface only (127.0.0.1, and ::1 when
** the machine has it): nothing outside this computer can connect.
**
** Closing a conversation (DisconnectTCPClient) sends what is still to be
** sent, then closes our side for writing and reads and throws away what the
** peer still sends, up to kTcpDrainLimit bytes and kTcpDrainMs, before the
** socket is released: a peer whose request was longer than what we read
** gets our answer and a normal close, not a connection reset.
*/
#include <cstddef>

enum TcpEvent { TCP_CONNECT = 1, TCP_DATAREADY = 2, TCP_DISCONNECT = 3 };

enum TcpError {
    TCP_NO_ERROR = 0,
    TCP_PORT_IN_USE = -1,        /* another program (or server) holds the port */
    TCP_BAD_PORT = -2,           /* outside 0 .. 65535 */
    TCP_LISTEN_FAILED = -3,      /* any other refusal of the system */
    TCP_BAD_HANDLE = -4,         /* no such server or conversation */
    TCP_TIMEOUT = -5,            /* nothing read or written within the time-out */
    TCP_IO_ERROR = -6,           /* the connection failed */
};

constexpr int kTcpDrainLimit = 64 * 1024;   /* bytes read and dropped after a close, at most */
constexpr int kTcpDrainMs = 1000;           /* how long a closed conversation waits for the peer */

/* handle: the conversation; event: TcpEvent; error: 0 (kept for the
** callback signature of the run-time). Returns 0. */
typedef int (*TcpCallbackPtr)(unsigned handle, int event, int error, void *callbackData);

/* Listens on `port` (0: a free port chosen by the system). Returns the port
** listened on (> 0), or a negative TcpError. */
int RegisterTCPServer(int port, TcpCallbackPtr callback, void *callbackData);
/* Stops the server of that port and closes its conversations (no events). */
int UnregisterTCPServer(int port);

/* Only mode 0 is offered: the conversation stays until DisconnectTCPClient
** or the peer's close, of which TCP_DISCONNECT tells. */
int SetTCPDisconnectMode(unsigned handle, int mode);

/* Closes the conversation `ms` milliseconds from now unless it has ended
** before; the callback then gets TCP_DISCONNECT as for a peer's close. A
** later call replaces the limit. */
int SetTCPTimeLimit(unsigned handle, int ms);

/* Reads at most `max` bytes of what has arrived; waits up to timeoutMs for
** the first byte when nothing is there. Bytes read (>= 1) or a negative
** TcpError. */
int ServerTCPRead(unsigned handle, void *buffer, int max, int timeoutMs);
/* Writes all n bytes, waiting up to timeoutMs for them to leave. n or a
** negative TcpError. */
int ServerTCPWrite(unsigned handle, const void *data, int n, int timeoutMs);
/* Ends the conversation (see the drain above); no TCP_DISCONNECT follows. */
int DisconnectTCPClient(unsigned handle);

/* Open conversations of every server (tests and benchmarks). */
int TCPConversationCount();
