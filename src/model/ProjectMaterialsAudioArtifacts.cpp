// The records live with the binding store in src/media.
#include "model/ProjectMaterialsAudioArtifacts.h"
