// The web remote's two readers, fed anything: the HTTP request head and the WebSocket frames
// of a client. Neither may crash, hang, hold more than its bound, or depend on how the bytes
// were cut up by the network.
//
// Layout: the first byte chooses the reader, the second where the input is cut in two (as two
// arrivals); the rest is the input.
#include "FuzzSupport.h"
#include "show/play/WebProtocol.h"
#include "show/play/WebRemoteServer.h"

#include <cstdint>
#include <vector>

namespace {

void requestHead(QByteArrayView input)
{
    HttpRequest request;
    const HttpRequest::Status status = HttpRequest::parse(input, request);
    if (status == HttpRequest::Status::Complete) {
        check(request.length <= input.size() && request.length <= HttpRequest::MaxLength);
        check(input.first(request.length).endsWith("\r\n\r\n"));
        check(request.target.startsWith('/'));
        check(request.fields.size() <= HttpRequest::MaxFields);
        for (const auto &field : request.fields)
            check(field.first == field.first.toLower() && !field.first.isEmpty());
        // What follows the head is the next request's: parsing the head alone gives the same.
        HttpRequest alone;
        check(HttpRequest::parse(input.first(request.length), alone) == status);
        check(alone.target == request.target && alone.fields == request.fields);
    }
    if (status == HttpRequest::Status::Incomplete)
        check(input.size() < HttpRequest::MaxLength && !input.contains("\r\n\r\n"));
}

std::vector<WebSocketReader::Event> frames(QByteArrayView input, qsizetype cut)
{
    WebSocketReader reader(WebRemoteServer::MaxFrameLength);
    std::vector<WebSocketReader::Event> events;
    // At most a message, and the head and the part of the next frame that has come.
    const qsizetype bound = 2 * WebRemoteServer::MaxFrameLength + 14;
    reader.feed(input.first(cut), events);
    check(reader.held() <= bound);
    reader.feed(input.sliced(cut), events);
    check(reader.held() <= bound);
    for (size_t i = 0; i < events.size(); ++i) {
        const WebSocketReader::Event &e = events[i];
        // Nothing comes after the end; messages keep their bound; control frames theirs.
        if (e.kind == WebSocketReader::Event::Fail || e.kind == WebSocketReader::Event::Close)
            check(i + 1 == events.size() && reader.failed());
        if (e.kind == WebSocketReader::Event::Text || e.kind == WebSocketReader::Event::Binary)
            check(e.payload.size() <= WebRemoteServer::MaxFrameLength);
        if (e.kind == WebSocketReader::Event::Ping || e.kind == WebSocketReader::Event::Pong)
            check(e.payload.size() <= 125);
        if (e.kind == WebSocketReader::Event::Text)
            check(QString::fromUtf8(e.payload).toUtf8() == e.payload);
    }
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const qsizetype cut = input.isEmpty() ? 0 : data[1] % (input.size() + 1);
    if (data[0] & 1) {
        requestHead(input);
        requestHead(input.first(cut));
        return 0;
    }
    // Cut anywhere, the frames read the same as in one piece.
    const auto whole = frames(input, input.size());
    const auto cutUp = frames(input, cut);
    check(whole.size() == cutUp.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        check(whole[i].kind == cutUp[i].kind && whole[i].payload == cutUp[i].payload &&
              whole[i].code == cutUp[i].code);
    }
    return 0;
}
