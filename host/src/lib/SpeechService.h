#pragma once

#include <QObject>
#include <QStringList>

class QTextToSpeech;

// Speech for the pages where the web engine has no voices: utterances are
// spoken one after another in the order asked, preferring an Indian English
// voice; nothing is ever cancelled.
class SpeechService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void say(const QString &text);
    // What is being spoken first, then what waits, in order.
    QStringList pending() const;

private:
    QTextToSpeech *engine();
    void speakNext();

    QTextToSpeech *m_engine = nullptr; // made at the first utterance
    QStringList m_queue;
    bool m_speaking = false;
};
