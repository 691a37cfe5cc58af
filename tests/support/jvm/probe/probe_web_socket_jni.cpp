// Probe natives of com.vantri.game.testing.Probe over the WebSocket connections: the number a
// connection's host object was given, and how many connections the host can still reach.
#include <jni.h>

#include "../../../runtime/game_probe.h"
#include "android/GameSystemAndroidImpl.h"
#include "android/WebSocketAndroid.h"
#include "network/WebSocketEventHandler.h"

// On the game thread: the host handle of the game's connection `id`, 0 when there is none.
extern "C" JNIEXPORT jlong JNICALL Java_com_vantri_game_testing_Probe_webSocketHandle(JNIEnv*, jclass, jlong game,
                                                                                      jlong id) {
  jlong handle = 0;
  vantri::game_probe::run(GameSystemAndroidImpl::fromHandle(game).get(), [&] {
    JSVM::Runtime* rt = JSVM::Runtime::fromEngine(se::ScriptEngine::forCurrentThread());
    if (rt == nullptr || rt->webSocket == nullptr) return;
    if (auto* ws = dynamic_cast<WebSocketAndroid*>(rt->webSocket->find(id))) {
      handle = static_cast<jlong>(ws->hostHandle());
    }
  });
  return handle;
}

extern "C" JNIEXPORT jlong JNICALL Java_com_vantri_game_testing_Probe_webSocketRoutes(JNIEnv*, jclass) {
  return static_cast<jlong>(WebSocketAndroid::liveRouteCount());
}
