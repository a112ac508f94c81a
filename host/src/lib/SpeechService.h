#pragma once

#include <QObject>
#include <QStringList>
#include <QThread>

class SpeechEngine;

// Speech for the pages where the web engine has no voices: utterances are
// spoken one after another in the order asked, preferring an Indian English
// voice; nothing is ever cancelled. The queue lives on the window thread, the
// engine on a thread of its own.
//
// The system's speech service can hold that thread in a call that does not
// return for a long time (connecting, or speaking with no audio output), and
// a closing program must not wait for it: the destructor gives the thread a
// moment to end and otherwise leaves it, with the engine, to the end of the
// process.
class SpeechService : public QObject
{
    Q_OBJECT
public:
    explicit SpeechService(QObject *parent = nullptr);
    ~SpeechService() override;

public slots:
    void say(const QString &text);
    // What is being spoken first, then what waits, in order.
    QStringList pending() const;

private:
    void speakNext();

    QThread *m_thread;
    SpeechEngine *m_engine; // lives on m_thread
    QStringList m_queue;
    bool m_speaking = false;
};
