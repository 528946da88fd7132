<?php
#PLUGIN_HEADER#
// WordPress loads this file; requested on its own it must do nothing.
if ( ! defined( 'ABSPATH' ) ) {
	exit;
}
// Both editors, the classic one and the block editor's Classic block, build
// their TinyMCE settings after init, so the filters are in place for either.
// The block editor itself does not heed the visual-editor option: its parts
// need the right to edit alone.
function #PLUGIN_PREFIX#_register_editor_button() {
	if ( ! current_user_can( 'edit_posts' ) && ! current_user_can( 'edit_pages' ) ) {
		return;
	}
	add_action( 'enqueue_block_editor_assets', '#PLUGIN_PREFIX#_enqueue_block_editor_script' );
	if ( ! user_can_richedit() ) {
		return;
	}
	add_filter( 'mce_external_plugins', '#PLUGIN_PREFIX#_add_editor_plugin' );
	add_filter( 'mce_buttons', '#PLUGIN_PREFIX#_add_editor_button' );
	add_action( 'wp_enqueue_editor', '#PLUGIN_PREFIX#_enqueue_editor_style' );
	add_action( 'wp_tiny_mce_init', '#PLUGIN_PREFIX#_print_editor_script' );
}
add_action( 'init', '#PLUGIN_PREFIX#_register_editor_button' );
// The id is the one the script registers with tinymce.PluginManager.add and
// the one its button is added under: TinyMCE drops a toolbar entry without a
// matching button silently.
function #PLUGIN_PREFIX#_add_editor_plugin( $plugins ) {
	$plugins['#PLUGIN_PREFIX#'] = plugins_url( 'buttons.js', __FILE__ );
	return $plugins;
}
function #PLUGIN_PREFIX#_add_editor_button( $buttons ) {
	$buttons[] = '#PLUGIN_PREFIX#';
	return $buttons;
}
// wp_enqueue_editor fires wherever an editor is set up: the classic editor,
// the block editor (for its Classic block) and editors outside wp-admin.
function #PLUGIN_PREFIX#_enqueue_editor_style() {
	wp_enqueue_style(
		'#PLUGIN_PREFIX#-editor-button',
		plugins_url( 'style.css', __FILE__ ),
		array(),
		(string) filemtime( __DIR__ . '/style.css' )
	);
}
function #PLUGIN_PREFIX#_script_version() {
	return (string) filemtime( __DIR__ . '/buttons.js' );
}
// Printed where TinyMCE has loaded and no editor has started yet, the script
// has its button registered before TinyMCE looks for it: TinyMCE then starts
// at once instead of fetching the script first. The filter above stays the
// way TinyMCE learns of the plugin.
function #PLUGIN_PREFIX#_print_editor_script() {
	wp_register_script( '#PLUGIN_PREFIX#-editor-button', plugins_url( 'buttons.js', __FILE__ ), array( 'wp-a11y', 'wp-i18n' ), #PLUGIN_PREFIX#_script_version(), true );
	wp_set_script_translations( '#PLUGIN_PREFIX#-editor-button', '#PLUGIN_PREFIX#' );
	wp_print_scripts( '#PLUGIN_PREFIX#-editor-button' );
}
// The block editor runs the same script as TinyMCE; the script finds out by
// itself which of its parts this editor offers. The post editor also sets up
// TinyMCE for its Classic block, later in the page: there the script waits
// for TinyMCE, so that one copy serves all three parts.
function #PLUGIN_PREFIX#_enqueue_block_editor_script() {
	#PLUGIN_PREFIX#_enqueue_editor_style();
	wp_register_script(
		'#PLUGIN_PREFIX#-block-editor',
		plugins_url( 'buttons.js', __FILE__ ),
		array( 'wp-a11y', 'wp-block-editor', 'wp-components', 'wp-data', 'wp-element', 'wp-i18n', 'wp-rich-text' ),
		#PLUGIN_PREFIX#_script_version(),
		true
	);
	wp_set_script_translations( '#PLUGIN_PREFIX#-block-editor', '#PLUGIN_PREFIX#' );
	$screen = function_exists( 'get_current_screen' ) ? get_current_screen() : null;
	if ( $screen && 'post' === $screen->base && did_action( 'wp_enqueue_editor' ) && ! did_action( 'print_default_editor_scripts' ) ) {
		add_action( 'print_default_editor_scripts', '#PLUGIN_PREFIX#_print_block_editor_script' );
	} else {
		wp_enqueue_script( '#PLUGIN_PREFIX#-block-editor' );
	}
}
function #PLUGIN_PREFIX#_print_block_editor_script() {
	wp_print_scripts( '#PLUGIN_PREFIX#-block-editor' );
}
// An inserted image carries its own width and height; whatever the theme,
// it is shown no wider than the text it sits in, its height in proportion.
// The rule goes only where the plugin's images are: the block editor's
// canvas, and pages whose content holds one of them.
function #PLUGIN_PREFIX#_images_path() {
	return (string) wp_parse_url( plugins_url( '/', __FILE__ ), PHP_URL_PATH );
}
function #PLUGIN_PREFIX#_enqueue_image_style() {
	if ( wp_style_is( '#PLUGIN_PREFIX#-images', 'enqueued' ) ) {
		return;
	}
	wp_register_style( '#PLUGIN_PREFIX#-images', false, array(), #PLUGIN_PREFIX#_script_version() );
	wp_enqueue_style( '#PLUGIN_PREFIX#-images' );
	wp_add_inline_style( '#PLUGIN_PREFIX#-images', 'img[src*="' . str_replace( array( '"', '\\', '<', '>' ), '', #PLUGIN_PREFIX#_images_path() ) . '"]{max-width:100%;height:auto}' );
}
function #PLUGIN_PREFIX#_content_image_style( $content ) {
	if ( is_string( $content ) && false !== strpos( $content, #PLUGIN_PREFIX#_images_path() ) ) {
		#PLUGIN_PREFIX#_enqueue_image_style();
	}
	return $content;
}
add_filter( 'the_content', '#PLUGIN_PREFIX#_content_image_style' );
function #PLUGIN_PREFIX#_editor_image_style() {
	if ( is_admin() ) {
		#PLUGIN_PREFIX#_enqueue_image_style();
	}
}
add_action( 'enqueue_block_assets', '#PLUGIN_PREFIX#_editor_image_style' );
#BRANDING#
