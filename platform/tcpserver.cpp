/*
** TCP server over QTcpServer / QTcpSocket (see tcpserver.h).
**
** Owns the registered servers (by port) and the open conversations (by
** handle). A conversation leaves the table when it ends (DisconnectTCPClient,
** the peer's close, its time limit), before any callback could see it again,
** so a handle is never reused for a closed socket: handles only grow. The
** sockets themselves are released with deleteLater, never inside their own
** signal. User-interface thread only.
*/
#include "platform/tcpserver.h"

#include <sys/socket.h>

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

namespace {

struct Server {
    std::vector<std::unique_ptr<QTcpServer>> listeners;   /* 127.0.0.1, then ::1 when present */
    TcpCallbackPtr callback = nullptr;
    void *callbackData = nullptr;
};

struct Conversation {
    QTcpSocket *socket = nullptr;     /* owned by its listener (Qt parent) */
    QObject *context = nullptr;       /* owner of this conversation's connections; child of the socket */
    int port = 0;                     /* the server that accepted it */
    QTimer *limit = nullptr;          /* SetTCPTimeLimit; child of the context */
};

std::map<int, Server> gServers;                /* by port */
std::map<unsigned, Conversation> gConversations;
unsigned gNextHandle = 1;

} // namespace

static Conversation *FindConversation(unsigned handle)
{
    auto it = gConversations.find(handle);
    return it == gConversations.end() ? nullptr : &it->second;
}

static void Notify(int port, unsigned handle, int event)
{
    auto it = gServers.find(port);
    if (it != gServers.end() && it->second.callback)
        it->second.callback(handle, event, 0, it->second.callbackData);
}

/* Takes a conversation out of the table. Its signal handlers look the
** handle up first, so from here on they do nothing; the context that
** holds them goes with the socket. */
static QTcpSocket *Forget(unsigned handle)
{
    Conversation *c = FindConversation(handle);
    if (!c)
        return nullptr;
    QTcpSocket *socket = c->socket;
    if (c->limit)
        c->limit->stop();
    c->context->deleteLater();
    gConversations.erase(handle);
    return socket;
}

/* The peer closed, the connection failed or the time limit ran out: the
** conversation leaves the table first, then the program hears of it. */
static void EndConversation(unsigned handle)
{
    Conversation *c = FindConversation(handle);
    if (!c)
        return;
    const int port = c->port;
    QTcpSocket *socket = Forget(handle);
    socket->abort();
    socket->deleteLater();
    Notify(port, handle, TCP_DISCONNECT);
}

static void Accept(int port, QTcpServer *listener)
{
    while (QTcpSocket *socket = listener->nextPendingConnection()) {
        const unsigned handle = gNextHandle++;
        QObject *context = new QObject(socket);
        gConversations[handle] = Conversation{socket, context, port, nullptr};
        QObject::connect(socket, &QTcpSocket::readyRead, context, [handle, port]() {
            if (FindConversation(handle))
                Notify(port, handle, TCP_DATAREADY);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, context, [handle]() { EndConversation(handle); });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, context, [handle](QAbstractSocket::SocketError) {
            EndConversation(handle);
        });
        Notify(port, handle, TCP_CONNECT);
    }
}

static int Listen(Server *server, int port, const QHostAddress &address, bool required, int *bound)
{
    auto listener = std::make_unique<QTcpServer>();
    if (!listener->listen(address, (quint16)port)) {
        if (!required)
            return TCP_NO_ERROR;
        return listener->serverError() == QAbstractSocket::AddressInUseError ? TCP_PORT_IN_USE : TCP_LISTEN_FAILED;
    }
    *bound = listener->serverPort();
    server->listeners.push_back(std::move(listener));
    return TCP_NO_ERROR;
}

int RegisterTCPServer(int port, TcpCallbackPtr callback, void *callbackData)
{
    if (port < 0 || port > 65535)
        return TCP_BAD_PORT;
    if (port != 0 && gServers.count(port))
        return TCP_PORT_IN_USE;
    Server server;
    server.callback = callback;
    server.callbackData = callbackData;
    int bound = 0;
    int status = Listen(&server, port, QHostAddress(QHostAddress::LocalHost), true, &bound);
    if (status < 0)
        return status;
    /* The same port on the IPv6 loopback, so "localhost" reaches us on
    ** either family; a machine without IPv6 keeps the IPv4 listener only. */
    int bound6 = 0;
    Listen(&server, bound, QHostAddress(QHostAddress::LocalHostIPv6), false, &bound6);
    for (auto &listener : server.listeners) {
        QTcpServer *l = listener.get();
        QObject::connect(l, &QTcpServer::newConnection, l, [bound, l]() { Accept(bound, l); });
    }
    gServers[bound] = std::move(server);
    return bound;
}

int UnregisterTCPServer(int port)
{
    auto it = gServers.find(port);
    if (it == gServers.end())
        return TCP_BAD_HANDLE;
    std::vector<unsigned> handles;
    for (const auto &c : gConversations)
        if (c.second.port == port)
            handles.push_back(c.first);
    for (unsigned handle : handles)
        Forget(handle);
    gServers.erase(it);   /* the listeners delete their sockets */
    return TCP_NO_ERROR;
}

int SetTCPDisconnectMode(unsigned handle, int mode)
{
    if (!FindConversation(handle))
        return TCP_BAD_HANDLE;
    return mode == 0 ? TCP_NO_ERROR : TCP_LISTEN_FAILED;
}

int SetTCPTimeLimit(unsigned handle, int ms)
{
    Conversation *c = FindConversation(handle);
    if (!c)
        return TCP_BAD_HANDLE;
    if (!c->limit) {
        c->limit = new QTimer(c->context);
        c->limit->setSingleShot(true);
        QObject::connect(c->limit, &QTimer::timeout, c->context, [handle]() { EndConversation(handle); });
    }
    c->limit->start(ms < 0 ? 0 : ms);
    return TCP_NO_ERROR;
}

int ServerTCPRead(unsigned handle, void *buffer, int max, int timeoutMs)
{
    Conversation *c = FindConversation(handle);
    if (!c)
        return TCP_BAD_HANDLE;
    if (max <= 0)
        return 0;
    QTcpSocket *socket = c->socket;
    if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(timeoutMs))
        return socket->state() == QAbstractSocket::ConnectedState ? TCP_TIMEOUT : TCP_IO_ERROR;
    const qint64 n = socket->read(static_cast<char *>(buffer), max);
    return n > 0 ? (int)n : TCP_IO_ERROR;
}

int ServerTCPWrite(unsigned handle, const void *data, int n, int timeoutMs)
{
    Conversation *c = FindConversation(handle);
    if (!c)
        return TCP_BAD_HANDLE;
    QTcpSocket *socket = c->socket;
    if (n <= 0)
        return 0;
    if (socket->write(static_cast<const char *>(data), n) != n)
        return TCP_IO_ERROR;
    /* What the system takes at once goes without waiting: a wait would also
    ** read, and a peer that has shut its side after its request would then
    ** close the socket before the answer left. */
    socket->flush();
    QElapsedTimer clock;
    clock.start();
    while (socket->bytesToWrite() > 0) {
        const int left = timeoutMs - (int)clock.elapsed();
        if (left <= 0)
            return TCP_TIMEOUT;
        if (!socket->waitForBytesWritten(left))
            return socket->state() == QAbstractSocket::ConnectedState ? TCP_TIMEOUT : TCP_IO_ERROR;
    }
    return n;
}

/* Closing a socket whose receive queue still holds bytes makes the system
** answer with a reset, which can make the peer drop our answer unread. So
** our side is shut for writing (the peer sees the end of the answer) and
** what the peer still sends is read and dropped, within bounds, until it
** closes too. */
static void Drain(QTcpSocket *socket)
{
    socket->flush();
    if (socket->socketDescriptor() >= 0)
        ::shutdown((int)socket->socketDescriptor(), SHUT_WR);
    auto dropped = std::make_shared<qint64>(0);
    auto done = std::make_shared<bool>(false);
    auto finish = [socket, done]() {
        if (*done)
            return;
        *done = true;
        socket->abort();
        socket->deleteLater();
    };
    auto drop = [socket, dropped, done, finish]() {
        if (*done)
            return;
        *dropped += socket->readAll().size();
        if (*dropped > kTcpDrainLimit)
            finish();
    };
    QObject *context = new QObject(socket);
    QObject::connect(socket, &QTcpSocket::readyRead, context, drop);
    QObject::connect(socket, &QTcpSocket::disconnected, context, finish);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, context, [finish](QAbstractSocket::SocketError) { finish(); });
    QTimer::singleShot(kTcpDrainMs, context, finish);
    drop();
}

int DisconnectTCPClient(unsigned handle)
{
    Conversation *c = FindConversation(handle);
    if (!c)
        return TCP_BAD_HANDLE;
    QTcpSocket *socket = Forget(handle);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return TCP_NO_ERROR;
    }
    Drain(socket);
    return TCP_NO_ERROR;
}

int TCPConversationCount()
{
    return (int)gConversations.size();
}
