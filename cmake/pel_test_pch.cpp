// Only the precompiled GoogleTest header comes of this file.
