// Sound effects and speech of the game screen, both silenced by the sound
// switch. Sounds are "./assests/sounds/<name>.mp3"; every call has a player
// of its own, so sounds overlap. Speech queues and is never cancelled.

var is_sound_on = true;

function playSound(sound) {
    if (!is_sound_on) return;
    var player = new Audio("./assests/sounds/" + sound + ".mp3");
    var started = player.play();
    if (started && started.catch) {
        started.catch(function (error) { console.warn("sound " + sound + " not played:", error); });
    }
}

// The web engine's own synthesis where it has voices; the host's otherwise.
function speakText(text) {
    if (!is_sound_on) return;
    if (window.speechSynthesis && window.speechSynthesis.getVoices().length > 0) {
        var utterance = new SpeechSynthesisUtterance(String(text));
        utterance.lang = "en-IN";
        window.speechSynthesis.speak(utterance);
        return;
    }
    __HOST__.speech.say(String(text)).catch(function (error) { console.warn("speech failed:", error); });
}
