#include "SpeechService.h"

#include "SpeechEngine.h"

SpeechService::SpeechService(QObject *parent)
    : QObject(parent)
    , m_engine(new SpeechEngine)
{
    m_thread.setObjectName(QStringLiteral("speech"));
    m_engine->moveToThread(&m_thread);
    connect(m_engine, &SpeechEngine::utteranceEnded, this, [this] {
        m_speaking = false;
        if (!m_queue.isEmpty())
            m_queue.removeFirst();
        speakNext();
    });
    m_thread.start();
}

SpeechService::~SpeechService()
{
    m_thread.quit();
    m_thread.wait();
    delete m_engine; // its thread has ended: nothing else can touch it now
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
