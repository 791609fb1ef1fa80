// Registration of the text sprite classes (NewFontSprite, TextSprite,
// NumberSprite) for creation by name from resource lists.
#ifndef BRISKLANE_SPRITES_TEXTSPRITECLASSES_H
#define BRISKLANE_SPRITES_TEXTSPRITECLASSES_H

// Makes sure the three classes are registered with lang::Class (call once
// from the program or a test; cheap to repeat). Returns how many there are.
int registerTextSpriteClasses();

#endif
