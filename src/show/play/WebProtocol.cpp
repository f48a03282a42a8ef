/*
 * Parses HTTP/1.x request heads and the masked frames a WebSocket client sends, and builds the
 * handshake accept value and the unmasked frames a server sends. HttpRequest::parse checks a
 * buffered head line by line against strict token, target and field-value rules and stores field
 * names in lower case, so the lookup methods only match lower-case names. WebSocketReader::feed
 * appends bytes to a buffer, decodes every complete frame in it, joins fragments into whole
 * messages and reports them as events. After a failure or a close it ignores all further input.
 */
#include "WebProtocol.h"

#include <QCryptographicHash>
#include <QStringDecoder>

namespace {

bool isTokenChar(char c)
{
    // RFC 9110 tchar
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// A field value may hold visible characters, blanks and bytes above 127, nothing else.
bool isFieldValue(QByteArrayView text)
{
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Tab is the only control byte allowed; DEL is refused below.
        if (u < 0x20 && u != '\t')
            return false;
        if (u == 0x7F)
            return false;
    }
    return true;
}

// The request target: origin form only ("/path?query"), visible ASCII.
bool isTarget(QByteArrayView text)
{
    // Only origin form passes, so "*" or an absolute URL gives Bad.
    if (text.isEmpty() || text.front() != '/')
        return false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F)
            return false;
    }
    return true;
}

} // namespace

// --- HttpRequest -------------------------------------------------------------------------------

QByteArray HttpRequest::field(QByteArrayView name) const
{
    // Returns the first field of that name, or an empty array when there is none, which looks the
    // same as an empty value; hasField tells the two apart.
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

bool HttpRequest::hasField(QByteArrayView name) const
{
    for (const auto &entry : fields) {
        if (entry.first == name)
            return true;
    }
    return false;
}

bool HttpRequest::fieldHasToken(QByteArrayView name, QByteArrayView token) const
{
    for (const auto &[key, value] : fields) {
        if (key != name)
            continue;
        // Every field of the name counts and each is split on commas, so "Connection: keep-alive,
        // Upgrade" matches the token "upgrade".
        for (const QByteArray &part : value.split(',')) {
            if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QByteArray HttpRequest::path() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray HttpRequest::query() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

bool HttpRequest::keepAlive() const
{
    // HTTP/1.0 is never kept alive, even with "Connection: keep-alive"; 1.1 is kept alive unless a
    // close token is present.
    return minorVersion >= 1 && !fieldHasToken("connection", "close");
}

HttpRequest::Status HttpRequest::parse(QByteArrayView input, HttpRequest &request)
{
    // Starts from an empty request so a Bad or Incomplete result leaves no fields from an earlier
    // call.
    request = HttpRequest();
    // Only the first MaxLength bytes are searched: with no blank line there, a full window means
    // TooLarge, a shorter one means wait for more bytes.
    const qsizetype end = input.first(std::min(input.size(), MaxLength)).indexOf("\r\n\r\n");
    if (end < 0)
        return input.size() >= MaxLength ? Status::TooLarge : Status::Incomplete;
    // The length includes the blank line, so the caller can drop exactly the head; bytes after it
    // are not counted.
    request.length = end + 4;
    const QByteArrayView head = input.first(end);

    qsizetype lineStart = 0;
    bool first = true;
    // The last line has no CRLF inside the head, so indexOf gives -1 and it ends at head.size().
    // For "GET / HTTP/1.1" the whole head is one line and lineStart becomes 16, ending the loop.
    while (lineStart <= head.size()) {
        qsizetype lineEnd = head.indexOf("\r\n", lineStart);
        if (lineEnd < 0)
            lineEnd = head.size();
        const QByteArrayView line = head.sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (line.contains('\r') || line.contains('\n') || line.contains('\0'))
            return Status::Bad;
        if (first) {
            first = false;
            // METHOD SP target SP HTTP/1.x, nothing more.
            const qsizetype a = line.indexOf(' ');
            const qsizetype b = a < 0 ? -1 : line.indexOf(' ', a + 1);
            // Exactly two spaces are allowed: a missing part or any extra space is Bad.
            if (a < 0 || b < 0 || line.indexOf(' ', b + 1) >= 0)
                return Status::Bad;
            const QByteArrayView method = line.first(a);
            const QByteArrayView target = line.sliced(a + 1, b - a - 1);
            const QByteArrayView version = line.sliced(b + 1);
            // The version must be exactly "HTTP/1.0" or "HTTP/1.1".
            if (!isToken(method) || !isTarget(target) || version.size() != 8 ||
                !version.startsWith("HTTP/1.") || (version[7] != '0' && version[7] != '1'))
                return Status::Bad;
            request.method = method.toByteArray();
            request.target = target.toByteArray();
            request.minorVersion = version[7] - '0';
            continue;
        }
        // name ":" OWS value OWS; a folded line (starting with a blank) is refused.
        const qsizetype colon = line.indexOf(':');
        // A colon at the start, or a name holding a blank (a folded line or a space before the
        // colon), fails the token check.
        if (colon <= 0 || !isToken(line.first(colon)))
            return Status::Bad;
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (!isFieldValue(value))
            return Status::Bad;
        // A field past MaxFields fails the whole request rather than being dropped.
        if (request.fields.size() >= MaxFields)
            return Status::TooLarge;
        request.fields.append({line.first(colon).toByteArray().toLower(), value.toByteArray()});
    }
    return Status::Complete;
}

// --- WebSocket ---------------------------------------------------------------------------------

QByteArray webSocketAccept(QByteArrayView key)
{
    // The client's key is trimmed, the fixed WebSocket key suffix is appended, then it is hashed
    // with SHA-1 and Base64-encoded.
    QByteArray text = key.toByteArray().trimmed();
    text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64();
}

QByteArray webSocketFrame(quint8 opcode, QByteArrayView payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + 10);
    // FIN is always set, so each call builds one unfragmented frame; no mask bit is set. A
    // 300-byte payload gets the head bytes 126, 0x01, 0x2C.
    frame += char(0x80 | (opcode & 0x0F));
    const auto size = quint64(payload.size());
    if (size < 126) {
        frame += char(size);
    } else if (size <= 0xFFFF) {
        frame += char(126);
        frame += char(size >> 8);
        frame += char(size & 0xFF);
    } else {
        frame += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((size >> shift) & 0xFF);
    }
    frame += payload;
    return frame;
}

void WebSocketReader::fail(quint16 code, std::vector<Event> &events)
{
    // Dropping the buffers means nothing half-read is held after the single Fail event that
    // carries the close code.
    m_failed = true;
    m_buffer.clear();
    m_message.clear();
    events.push_back({Event::Fail, {}, code});
}

void WebSocketReader::feed(QByteArrayView data, std::vector<Event> &events)
{
    using namespace WebSocketOpcode;
    if (m_failed)
        return;
    m_buffer += data;
    // Consumed bytes are only counted here and removed once after the loop, so the views into
    // m_buffer stay valid while frames are read.
    qsizetype at = 0;
    while (!m_failed) {
        const QByteArrayView rest = QByteArrayView(m_buffer).sliced(at);
        if (rest.size() < 2)
            break;
        const auto b0 = static_cast<quint8>(rest[0]);
        const auto b1 = static_cast<quint8>(rest[1]);
        const bool final = b0 & 0x80;
        const quint8 opcode = b0 & 0x0F;
        if (b0 & 0x70)
            return fail(WebSocketClose::ProtocolError, events); // no extension was agreed
        // A client masks every frame; an unmasked one is refused.
        if (!(b1 & 0x80))
            return fail(WebSocketClose::ProtocolError, events);
        const bool control = opcode & 0x08;
        // Data opcodes above Binary and control opcodes above Pong are refused.
        if ((opcode > Binary && !control) || opcode > Pong)
            return fail(WebSocketClose::ProtocolError, events);
        quint64 length = b1 & 0x7F;
        qsizetype headLength = 2;
        if (length == 126) {
            if (rest.size() < 4)
                break;
            length = (quint64(quint8(rest[2])) << 8) | quint8(rest[3]);
            headLength = 4;
            // Lengths must use the shortest form, and a 64-bit length must have its top bit clear.
            if (length < 126)
                return fail(WebSocketClose::ProtocolError, events);
        } else if (length == 127) {
            if (rest.size() < 10)
                break;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = (length << 8) | quint8(rest[2 + i]);
            headLength = 10;
            if (length <= 0xFFFF || (length >> 63))
                return fail(WebSocketClose::ProtocolError, events);
        }
        // Control frames may come between the fragments of a message, but each must be whole and
        // at most 125 bytes.
        if (control && (!final || length > 125))
            return fail(WebSocketClose::ProtocolError, events);
        if (!control) {
            if (opcode == Continuation && m_messageOpcode == 0)
                return fail(WebSocketClose::ProtocolError, events);
            if (opcode != Continuation && m_messageOpcode != 0)
                return fail(WebSocketClose::ProtocolError, events);
            // Refused as soon as its head says it is too long: nothing of it is held.
            if (length > quint64(m_maxMessage - m_message.size()))
                return fail(WebSocketClose::TooBig, events);
        }
        headLength += 4; // the mask
        // A frame not yet complete leaves `at` before it; its head is read again on the next feed.
        if (quint64(rest.size()) < quint64(headLength) + length)
            break;
        const char *mask = rest.data() + headLength - 4;
        QByteArray payload = rest.sliced(headLength, qsizetype(length)).toByteArray();
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ mask[i % 4]);
        at += headLength + qsizetype(length);

        if (opcode == Ping) {
            events.push_back({Event::Ping, payload, 0});
        } else if (opcode == Pong) {
            events.push_back({Event::Pong, payload, 0});
        } else if (opcode == Close) {
            // A one-byte close body is invalid; an empty one reports code 0.
            if (payload.size() == 1)
                return fail(WebSocketClose::ProtocolError, events);
            quint16 code = 0;
            if (payload.size() >= 2)
                code = quint16((quint8(payload[0]) << 8) | quint8(payload[1]));
            events.push_back({Event::Close, payload.mid(2), code});
            m_failed = true; // nothing is read after a close
            m_buffer.clear();
            return;
        } else {
            // The first fragment sets the message kind, and continuations keep it.
            if (opcode != Continuation)
                m_messageOpcode = opcode;
            m_message += payload;
            if (final) {
                const quint8 kind = m_messageOpcode;
                m_messageOpcode = 0;
                QByteArray message;
                message.swap(m_message);
                if (kind == Text) {
                    // UTF-8 is checked only after reassembly, so a character split across
                    // fragments passes; the raw bytes are delivered, not the decoded text.
                    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                    const QString text = utf8.decode(message);
                    if (utf8.hasError())
                        return fail(WebSocketClose::BadData, events);
                }
                events.push_back({kind == Text ? Event::Text : Event::Binary, message, 0});
            }
        }
    }
    // After a failure the buffer was already cleared.
    if (!m_failed)
        m_buffer.remove(0, at);
}
