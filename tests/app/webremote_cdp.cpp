// Drives the web remote's page in a headless Chromium over the browser's debugging protocol, as
// a stage manager would: Load, Play, Stop and GO, checking what the page shows after each; then
// opens a page of another origin that tries the program's WebSocket, which must be refused.
//
//   webremote_cdp CHROMIUM WEB_PORT TOKEN PROFILE_DIR
//
// Prints one line per step and exits non-zero at the first step that fails.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <cstdio>
#include <functional>
#include <cstdlib>

namespace {

// Runs a headless Chromium and talks to it over one WebSocket: each command carries a fresh id,
// and its answer is matched by that id from m_answers.
class Browser
{
public:
    // Debugging port 0 lets Chromium choose a free port; the browser endpoint is then read from
    // the "DevTools listening on" line it prints on stderr. Returns false if no endpoint appears
    // within 30 s or the socket does not connect within 10 s.
    bool start(const QString &chromium, const QString &profile)
    {
        m_process.setProgram(chromium);
        m_process.setArguments({"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                "--remote-debugging-port=0", "--user-data-dir=" + profile,
                                "about:blank"});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        QString endpoint;
        const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)"));
        QByteArray errors;
        if (!QTest::qWaitFor(
                [&] {
                    // stderr may arrive in pieces, so the text is accumulated and the pattern is
                    // matched against all of it each time.
                    errors += m_process.readAllStandardError();
                    const auto match = listening.match(QString::fromUtf8(errors));
                    endpoint = match.captured(1);
                    // Stops waiting early if Chromium exits without printing the line.
                    return !endpoint.isEmpty() || m_process.state() == QProcess::NotRunning;
                },
                30000) ||
            endpoint.isEmpty())
            return false;
        // Connected before the socket opens, so no answer is missed; messages without an id, such
        // as events, are dropped.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                         [this](const QString &text) {
                             const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
                             if (m.contains("id"))
                                 m_answers[m.value("id").toInt()] = m;
                         });
        m_socket.open(QUrl(endpoint));
        return QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                               10000);
    }

    // Chromium is killed rather than asked to quit, with up to 5 s for it to go.
    ~Browser()
    {
        m_socket.close();
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Ids start at 1 and increase. qWaitFor keeps processing events, which lets the message
    // handler fill m_answers. Returns an empty object on a 15 s timeout or when the answer has no
    // "result", for example an error. take() removes each answer, so the hash does not grow with
    // every call.
    QJsonObject call(const QString &method, const QJsonObject &params, const QString &session = {})
    {
        const int id = ++m_next;
        QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
        if (!session.isEmpty())
            message.insert("sessionId", session);
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        if (!QTest::qWaitFor([&] { return m_answers.contains(id); }, 15000))
            return {};
        return m_answers.take(id).value("result").toObject();
    }

    // Opens `url` in a new tab; the tab's session for the calls that follow.
    QString open(const QString &url)
    {
        // With "flatten", the returned sessionId lets later calls on this same socket reach the
        // tab, as call does. An empty string means either step failed.
        const QString target = call("Target.createTarget", {{"url", url}}).value("targetId").toString();
        return call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})
            .value("sessionId")
            .toString();
    }

    // returnByValue makes the result arrive as JSON; a missing value, for example after a script
    // exception, gives an undefined QJsonValue, whose toBool() is false.
    QJsonValue evaluate(const QString &session, const QString &expression)
    {
        return call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, session)
            .value("result")
            .toObject()
            .value("value");
    }

    // Waits until `expression` is true in the tab.
    bool until(const QString &session, const QString &expression, int ms = 15000)
    {
        // Each poll is a full evaluate round trip, and a single one can itself wait up to 15 s.
        return QTest::qWaitFor([&] { return evaluate(session, expression).toBool(); }, ms);
    }

private:
    QProcess m_process;
    QWebSocket m_socket;
    QHash<int, QJsonObject> m_answers;
    int m_next = 0;
};

// Counts the failed steps; main's exit status is taken from it.
int failures = 0;
// Empty until the control page is open; after that, every failed step also prints what the page
// shows.
std::function<QString()> pageShows;

// A failed step is counted and the run goes on. stdout is flushed so each line appears at once
// even when it goes to a pipe.
void step(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok && pageShows)
        std::printf("      the page shows: %s\n", qPrintable(pageShows()));
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

// Another site on this machine: its page tries the program's WebSocket and says in its title
// whether it got through.
class OtherSite : public QTcpServer
{
public:
    // The program's web port, written into the page's script.
    quint16 webPort = 0;

protected:
    // The socket is a child of the server, so it is deleted with it. Any request, whatever its
    // path, is answered once a chunk containing the end of the headers arrives.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            // The page comes from a different port, so it has a different origin from the
            // program's page. Its title turns to 'open' only if a message arrives, and to
            // 'refused' on an error; otherwise it stays 'waiting'.
            const QByteArray page =
                "<!DOCTYPE html><title>waiting</title><script>"
                "const s = new WebSocket('ws://127.0.0.1:" + QByteArray::number(webPort) + "/ws');"
                "s.onmessage = () => { document.title = 'open'; };"
                "s.onerror = () => { document.title = 'refused'; };</script>";
            // Content-Length comes from the page's size, and Connection: close tells the browser
            // that the connection ends after this one answer.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                          "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page);
            // disconnectFromHost closes the socket only after the pending answer has been written.
            socket->disconnectFromHost();
        });
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly four arguments; a usage error exits with 2, while a failed step exits with 1.
    if (argc != 5) {
        std::fprintf(stderr, "usage: webremote_cdp CHROMIUM WEB_PORT TOKEN PROFILE_DIR\n");
        return 2;
    }
    const QString chromium = QString::fromLocal8Bit(argv[1]);
    // toUInt gives 0 for text that is not a number, and the cast keeps only the low 16 bits.
    const quint16 webPort = quint16(QByteArray(argv[2]).toUInt());
    const QString token = QString::fromLocal8Bit(argv[3]);
    Browser browser;
    if (!browser.start(chromium, QString::fromLocal8Bit(argv[4]))) {
        step(false, "chromium started with its debugging protocol");
        return 1;
    }
    const QString page =
        browser.open(QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(webPort).arg(token));
    // `||{}` turns a missing element into an undefined textContent instead of a script error.
    const auto text = [](const char *id) {
        return QStringLiteral("(document.getElementById('%1')||{}).textContent").arg(id);
    };
    // The value is put inside single quotes in the script, so it must not contain one.
    const auto is = [&](const char *id, const QString &value) {
        return text(id) + QStringLiteral(" === '%1'").arg(value);
    };
    // Returns false when the control is missing or disabled, so the step fails at once instead of
    // waiting.
    const auto click = [&](const QString &selector) {
        return browser.evaluate(page, QStringLiteral("(() => { const b = document.querySelector(\"%1\");"
                                                     " if (!b || b.disabled) return false; b.click();"
                                                     " return true; })()")
                                          .arg(selector))
            .toBool();
    };
    step(browser.until(page, is("access", "Control")), "the token gives control");
    // The page must take the token out of its address once it has used it.
    step(!browser.evaluate(page, "location.href").toString().contains("token"),
         "the token is gone from the address bar");
    // Unlike text(), a missing element here makes the script throw, so the summary comes back
    // empty.
    const auto shown = [&] {
        return browser
            .evaluate(page, "[document.getElementById('state').textContent, "
                            "document.getElementById('sequence').textContent, "
                            "document.getElementById('message').textContent, "
                            "String(document.getElementById('play').disabled)].join(' | ')")
            .toString();
    };
    // From here on, failed steps also print the state, sequence, message and whether Play is
    // disabled.
    pageShows = shown;
    // Right after start-up the devices may still be taken by another page: Load is pressed
    // again, as a stage manager would, until it takes.
    step(browser.until(page, QStringLiteral("(() => { if (%1) return true;"
                                            " const b = document.querySelector(\"%2\");"
                                            " if (b && !b.disabled) b.click(); return false; })()")
                                 .arg(is("sequence", "Interval"),
                                      "button[aria-label='Load Interval']"),
                       30000) &&
             browser.until(page, is("sequence", "Interval") +
                                     " && document.querySelector('li.loaded .name').textContent "
                                     "=== 'Interval'"),
         "Load shows the entry loaded");
    step(click("#play") && browser.until(page, is("state", "playing")), "Play shows it playing");
    // Stopping is given 30 s, twice the default.
    step(click("#stop") && browser.until(page, is("state", "stopped"), 30000),
         "Stop shows it stopped");
    step(click("button[aria-label='Load Opening']") && browser.until(page, is("sequence", "Opening")),
         "Load the first entry again");
    // With Opening loaded, GO must move on to Interval and also start playing it.
    step(click("#go") && browser.until(page, is("sequence", "Interval") + " && " +
                                                 is("state", "playing")),
         "GO loads the next entry and plays it");
    step(click("#stop") && browser.until(page, is("state", "stopped"), 30000),
         "Stop after GO");

    OtherSite other;
    other.webPort = webPort;
    // Listens on the loopback address on a port the system chooses.
    if (!other.listen(QHostAddress::LocalHost)) {
        step(false, "the other site listens");
        return 1;
    }
    // Opened in a second tab while the control page stays open.
    const QString intruder =
        browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(other.serverPort()));
    step(browser.until(intruder, "document.title === 'refused'"),
         "a page of another origin is refused the WebSocket");
    // The refused attempt must not take control away from the first page.
    step(browser.evaluate(page, is("access", "Control")).toBool(),
         "the stage manager's page is still in control");
    // The status reflects every step, not just the last one.
    return failures == 0 ? 0 : 1;
}
