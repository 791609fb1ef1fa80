# The screen pictures (HUD, menu, dialogs, portraits, trophies, comics): their
# sources and the items each family writes (kept in step with Screens.cpp's
# families; the art tests compare them with `brisklane-art list`).
target_sources(brisklane_art_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/Scenes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Bust.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Screens.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Scenery.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Hud.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Dialogs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Trophies.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Detective.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Comics.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Instructions.cpp)

set(art_screen_families scenes hud dialogs trophies detective comics instructions)

set(art_items_hud thiefRun slowThiefClock footPrints footPrintsRed diamondMeter treasureMeter
  treasureMeterGhost treasureBack treasurePulse vault vaultDoor sidebar levelTab scorePanel
  smallDiamond1 smallDiamond2 smallDiamond3 buttonEnter buttonQuit buttonShuffle headingNewTrophy
  headingNewTrophyGlow headingPromotion headingPromotionGlow rankStripEmpty rankStripFull lightning)

set(art_items_detective)
foreach(n RANGE 1 20)
  list(APPEND art_items_detective iThief${n} iClue${n} iWanted${n})
endforeach()
list(APPEND art_items_detective iThiefNotKnown commissioner iTavelEgg iWanted-1 clueRollover thiefHighlight
  infoBubbleSmall speechBubble speechBubbleWide clueTray oopsPanel busted)

set(art_items_dialogs
  buttonPlay buttonContinue buttonOptions buttonHowTo buttonTrophies buttonExit buttonPlayer buttonOk
  buttonCancel buttonDelete buttonNewPlayer buttonNext buttonBack buttonClose buttonRetry buttonMenu
  buttonHint buttonReset buttonRaid buttonEndGame buttonResume
  panelSmall panelMedium panelTall panelLarge panelFull
  checkBox checkTick sliderTrack sliderKnob selectBar divider makerButton snowFlake)

set(art_items_trophies)
foreach(n RANGE 1 9)
  list(APPEND art_items_trophies iTrophy${n} trophySmall${n})
endforeach()
foreach(n RANGE 1 10)
  list(APPEND art_items_trophies iRank${n} iRankSmall${n})
endforeach()

set(art_items_scenes menuBackground cloud1 cloud2 cloud3 windowPerson1 windowPerson2 windowPerson3
  thiefInCorner thiefBlink startSign logo logoLoading logoCoverAlpha
  iBackGround1 iBackGround2 iBackGround3 iBackGround4 iBackGround5 captureBoard backgroundWin)

set(art_items_comics comicOpening1 comicOpening2 comicVault comicSolved completeCommish completeBubble
  captionComplete captionCaptured levelSpark specialPieces)

set(art_items_instructions instructionsPage1 instructionsPage2 instructionsPage3 instructionsPage4
  instructionsPage5 versionTag)
