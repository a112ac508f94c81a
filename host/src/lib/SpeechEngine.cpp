#include "SpeechEngine.h"

#include <QLocale>
#include <QTextToSpeech>

#include <cstdio>

QTextToSpeech *SpeechEngine::engine()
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
        m_speaking = false;
        emit utteranceEnded();
    });
    return m_engine;
}

void SpeechEngine::speak(const QString &text)
{
    QTextToSpeech *speech = engine();
    if (speech->state() == QTextToSpeech::Error) {
        std::fprintf(stderr, "vantoria: speech is unavailable, not spoken: %s\n", qPrintable(text));
        emit utteranceEnded();
        return;
    }
    m_speaking = true;
    speech->say(text);
}
