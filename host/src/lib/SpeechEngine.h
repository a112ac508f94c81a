#pragma once

#include <QObject>

class QTextToSpeech;

// The text-to-speech engine, on a thread of its own: connecting to the
// system's speech service can take seconds and must never hold up the window.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // Speaks one utterance; utteranceEnded follows when it is over or failed.
    void speak(const QString &text);

signals:
    void utteranceEnded();

private:
    QTextToSpeech *engine();

    QTextToSpeech *m_engine = nullptr; // made at the first utterance
    bool m_speaking = false;
};
