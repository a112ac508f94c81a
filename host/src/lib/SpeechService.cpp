#include "SpeechService.h"

#include "SpeechEngine.h"

#include <QDeadlineTimer>

#include <cstdio>

namespace {
// How long closing waits for the speech thread to end.
constexpr int kStopWaitMs = 1000;
}

SpeechService::SpeechService(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_engine(new SpeechEngine)
{
    m_thread->setObjectName(QStringLiteral("speech"));
    m_engine->moveToThread(m_thread);
    connect(m_engine, &SpeechEngine::utteranceEnded, this, [this] {
        m_speaking = false;
        if (!m_queue.isEmpty())
            m_queue.removeFirst();
        speakNext();
    });
    m_thread->start();
}

SpeechService::~SpeechService()
{
    disconnect(m_engine, nullptr, this, nullptr);
    m_thread->quit();
    if (!m_thread->wait(QDeadlineTimer(kStopWaitMs))) {
        // Destroying a running thread or its engine is not safe; both are
        // left as they are, and the end of the process ends the thread.
        std::fprintf(stderr, "vantoria: the speech service did not answer; closing without it\n");
        return;
    }
    delete m_engine; // its thread has ended: nothing else can touch it now
    delete m_thread;
}

void SpeechService::say(const QString &text)
{
    m_queue.append(text);
    if (!m_speaking)
        speakNext();
}

QStringList SpeechService::pending() const
{
    return m_queue;
}

void SpeechService::speakNext()
{
    if (m_queue.isEmpty())
        return;
    m_speaking = true;
    QMetaObject::invokeMethod(m_engine, "speak", Qt::QueuedConnection, Q_ARG(QString, m_queue.first()));
}
