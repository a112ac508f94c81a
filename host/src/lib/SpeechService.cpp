#include "SpeechService.h"

#include <QLocale>
#include <QTextToSpeech>

#include <cstdio>

QTextToSpeech *SpeechService::engine()
{
    if (m_engine)
        return m_engine;
    m_engine = new QTextToSpeech(this);
    const QLocale indianEnglish(QLocale::English, QLocale::India);
    if (m_engine->availableLocales().contains(indianEnglish))
        m_engine->setLocale(indianEnglish);
    connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking || !m_speaking)
            return;
        // The head utterance has ended (or failed): go on with the next one.
        m_speaking = false;
        if (!m_queue.isEmpty())
            m_queue.removeFirst();
        speakNext();
    });
    return m_engine;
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
    while (!m_queue.isEmpty()) {
        QTextToSpeech *speech = engine();
        if (speech->state() != QTextToSpeech::Error) {
            m_speaking = true;
            speech->say(m_queue.first());
            return;
        }
        std::fprintf(stderr, "vantoria: speech is unavailable, not spoken: %s\n", qPrintable(m_queue.first()));
        m_queue.removeFirst();
    }
}
