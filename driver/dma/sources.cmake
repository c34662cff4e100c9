# The sources of the settings access library, shared by the 64-bit build and
# the i386 sub-build of peldma32. S_RMUI: only the settings library files the
# access functions use (the item table, item rules and the secret-text codec).
set(PELDMA_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PELDMA_SOURCES
  ${PELDMA_DIR}/peldma.cpp
  ${PELDMA_DIR}/DmaItemMap.cpp
  ${PELDMA_DIR}/DmaSecret.cpp
  ${PELDMA_DIR}/DmaBlob.cpp)
set(PELDMA_SETTINGS_DIR ${PELDMA_DIR}/../Src/S_RMUI)
set(PELDMA_SETTINGS_SOURCES
  ${PELDMA_SETTINGS_DIR}/DmItemTable.cpp
  ${PELDMA_SETTINGS_DIR}/TzDmItem.cpp
  ${PELDMA_SETTINGS_DIR}/TzDmMap.cpp
  ${PELDMA_SETTINGS_DIR}/TzSecret.cpp
  ${PELDMA_SETTINGS_DIR}/BlobEncrypt.cpp
  ${PELDMA_SETTINGS_DIR}/psmem.cpp
  ${PELDMA_SETTINGS_DIR}/TraceLog.cpp)
# The model check (DmaModel): the data file reader and the item checks of
# the settings library, the same in both builds.
set(PELDMA_MODEL_SOURCES
  ${PELDMA_DIR}/DmaModel.cpp
  ${PELDMA_SETTINGS_DIR}/CdddFInf.cpp
  ${PELDMA_SETTINGS_DIR}/CdmDdmCheck.cpp
  ${PELDMA_SETTINGS_DIR}/DAccess.cpp
  ${PELDMA_SETTINGS_DIR}/DFile.cpp
  ${PELDMA_SETTINGS_DIR}/DFileCursor.cpp
  ${PELDMA_SETTINGS_DIR}/DFileRecords.cpp
  ${PELDMA_SETTINGS_DIR}/TzLibSvc.cpp)
