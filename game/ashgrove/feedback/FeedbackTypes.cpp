/*
 * Makes three components known to the engine's type registry by name and lists the public fields
 * of each, every number with its range. Ages, timers and other private state are left out, so they
 * start from their in-class defaults.
 */
#include "game/ashgrove/feedback/FeedbackTypes.h"

#include "engine/core/Fields.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/feedback/Feedback.h"
#include "game/ashgrove/feedback/PopUp.h"
#include "game/ashgrove/feedback/WaveLabel.h"

namespace game {

void RegisterFeedbackTypes() {
    // The range of winCameraCloser ends at 0.9, short of the whole distance to the player.
    engine::RegisterType<Feedback>("Feedback")
        .Field("edgeFlash", &Feedback::edgeFlash)
        .Field("edgeFlashSeconds", &Feedback::edgeFlashSeconds, engine::Range(0.01, 5, "s"))
        .Field("edgeFlashAlpha", &Feedback::edgeFlashAlpha, engine::Range(0, 1))
        .Field("popUp", &Feedback::popUp)
        .Field("popUpHeight", &Feedback::popUpHeight, engine::Range(-50, 50, "units"))
        .Field("confetti", &Feedback::confetti)
        .Field("confettiPiece", &Feedback::confettiPiece)
        .Field("confettiPieces", &Feedback::confettiPieces, engine::Range(0, 500, "pieces"))
        .Field("confettiSeconds", &Feedback::confettiSeconds, engine::Range(0, 30, "s"))
        .Field("winCameraSeconds", &Feedback::winCameraSeconds, engine::Range(0, 10, "s"))
        .Field("winCameraCloser", &Feedback::winCameraCloser, engine::Range(0, 0.9));
    // Both lifetimes start at 0.05, not 0, because Progress divides the age by them; it counts a
    // life of 0 as already over, which would hide the label on its first frame.
    engine::RegisterType<PopUp>("PopUp")
        .Field("label", &PopUp::label)
        .Field("burst", &PopUp::burst)
        .Field("seconds", &PopUp::seconds, engine::Range(0.05, 10, "s"))
        .Field("rise", &PopUp::rise, engine::Range(-20, 20, "units"))
        .Field("bigSeconds", &PopUp::bigSeconds, engine::Range(0.05, 10, "s"))
        .Field("bigScale", &PopUp::bigScale, engine::Range(0.1, 10));
    engine::RegisterType<WaveLabel>("WaveLabel").Field("label", &WaveLabel::label);
}

}  // namespace game
