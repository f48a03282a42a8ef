#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QtGlobal>

#include <vector>

// The two wire formats of the web remote, without sockets: the head of an HTTP request and the
// frames of a WebSocket (RFC 6455, server side). Both take whatever bytes a client sends, in any
// pieces, and hold no more than their bounds, so the server can feed them straight from the
// network and the fuzz target can feed them anything.

// The head of one HTTP/1.x request: request line and header fields up to the blank line.
struct HttpRequest
{
    enum class Status {
        Incomplete, // the blank line has not come yet, within the bound
        Complete,   // parsed; `length` bytes of the input were the head
        Bad,        // not an HTTP/1.x request head
        TooLarge,   // the head passes MaxLength (or MaxFields)
    };
    static constexpr qsizetype MaxLength = 8 * 1024;
    static constexpr int MaxFields = 64;

    QByteArray method;
    QByteArray target; // as sent: path and query
    int minorVersion = 1;
    QList<QPair<QByteArray, QByteArray>> fields; // names in lower case, values trimmed
    qsizetype length = 0;

    // The value of the first field `name` (lower case), empty when there is none.
    QByteArray field(QByteArrayView name) const;
    bool hasField(QByteArrayView name) const;
    // True when `name` lists `token` (comma-separated, compared without case), as Connection
    // lists "close" or "Upgrade".
    bool fieldHasToken(QByteArrayView name, QByteArrayView token) const;
    QByteArray path() const;  // the target before '?'
    QByteArray query() const; // the target after '?'
    // The connection stays open after the answer (HTTP/1.1 unless "close"; 1.0 never here).
    bool keepAlive() const;

    static Status parse(QByteArrayView input, HttpRequest &request);
};

// The value a server answers in Sec-WebSocket-Accept for the client's Sec-WebSocket-Key.
QByteArray webSocketAccept(QByteArrayView key);

// One frame from the server to a client: final, unmasked.
QByteArray webSocketFrame(quint8 opcode, QByteArrayView payload);

namespace WebSocketOpcode {
constexpr quint8 Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9,
                 Pong = 0xA;
}

namespace WebSocketClose {
constexpr quint16 Normal = 1000, GoingAway = 1001, ProtocolError = 1002, BadData = 1007,
                  PolicyViolated = 1008, TooBig = 1009;
}

// Reads a client's frames. A client must mask every frame, send no reserved bits or opcodes,
// keep control frames final and within 125 bytes, and keep a message (all its fragments) within
// `maxMessage` bytes; a text message must be UTF-8. The first breach ends the reading with a
// Fail event carrying the close code to answer with; nothing is read after it.
class WebSocketReader
{
public:
    struct Event
    {
        enum Kind { Text, Binary, Ping, Pong, Close, Fail } kind;
        QByteArray payload; // the message, the ping's data, or the close reason
        quint16 code = 0;   // Close: the client's code (0 when it gave none); Fail: ours
    };

    explicit WebSocketReader(qsizetype maxMessage) : m_maxMessage(maxMessage) {}
    // Takes the next bytes from the client and appends what they complete to `events`.
    void feed(QByteArrayView data, std::vector<Event> &events);
    bool failed() const { return m_failed; }
    // Bytes held: at most a frame head, `maxMessage` and what one feed brings.
    qsizetype held() const { return m_buffer.size() + m_message.size(); }

private:
    void fail(quint16 code, std::vector<Event> &events);

    qsizetype m_maxMessage;
    QByteArray m_buffer;
    QByteArray m_message;
    quint8 m_messageOpcode = 0; // 0: no fragmented message in progress
    bool m_failed = false;
};
