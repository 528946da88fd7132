/*
 * Offers the images shipped with this plugin wherever WordPress users write:
 * a TinyMCE button (classic editor, the block editor's Classic block), a
 * toolbar menu in every rich-text block and one inserter Media tab category
 * per image group (block editor). The block editor loads this file with its
 * page, and TinyMCE loads it again when a Classic block starts, so every part
 * is set up only where its editor is present and only once per page.
 */
(function (window, document) {
	'use strict';
	var pluginId = '#PLUGIN_PREFIX#';
	var pluginName = '#PLUGIN_NAME#';
	var groups = [
#REPEATER_MENU#
	];
	var noImages = 'No images';
	var noGroups = 'No image groups';
	var script = document.currentScript;
	// The script lies in the plugin's top folder; TinyMCE hands its plugins
	// the same folder as their url.
	var scriptFolder = script && script.src ? script.src.replace(/[?#].*$/, '').replace(/\/[^\/]*$/, '') : '';
	var done = window[pluginId + '_editor_parts'] || {};
	window[pluginId + '_editor_parts'] = done;

	// encodeURIComponent leaves ' ( ) ! * alone; TinyMCE writes a preview's
	// address into url('...') inside an HTML attribute, so those go too.
	function encodePathSegment(segment) {
		return encodeURIComponent(segment).replace(/[!'()*]/g, function (c) {
			return '%' + c.charCodeAt(0).toString(16).toUpperCase();
		});
	}
	function imageUrl(base, group, image) {
		return base + '/' + encodePathSegment(group.folder) + '/' + encodePathSegment(image.value);
	}
	// A small preview stands in for the image in menus only; what is inserted
	// is always the image itself.
	function previewUrl(base, group, image) {
		if (!image.preview) {
			return imageUrl(base, group, image);
		}
		return base + '/' + image.preview.split('/').map(encodePathSegment).join('/');
	}
	function entryText(image) {
		return image.text !== '' ? image.text : image.value;
	}

	function registerTinymceButton(tinymce) {
		// {raw: ...} keeps TinyMCE from translating a name that happens to
		// match one of its own words.
		function untranslated(text) {
			return {raw: text};
		}
		function placeholderItem(text) {
			return {text: text, disabled: true};
		}
		tinymce.PluginManager.add(pluginId, function (editor, url) {
			function imageItem(group, image) {
				var src = imageUrl(url, group, image);
				return {
					text: untranslated(entryText(image)),
					icon: 'none',
					image: previewUrl(url, group, image),
					classes: pluginId + '-image',
					onclick: function () {
						editor.insertContent(editor.dom.createHTML('img', {src: src, alt: image.text}));
					}
				};
			}
			function groupItem(group) {
				var items = [];
				var i;
				for (i = 0; i < group.images.length; i++) {
					items.push(imageItem(group, group.images[i]));
				}
				if (items.length === 0) {
					items.push(placeholderItem(noImages));
				}
				return {text: untranslated(group.title), menu: items};
			}
			function menu() {
				var items = [];
				var i;
				for (i = 0; i < groups.length; i++) {
					items.push(groupItem(groups[i]));
				}
				if (items.length === 0) {
					items.push(placeholderItem(noGroups));
				}
				return items;
			}
			editor.addButton(pluginId, {
				type: 'menubutton',
				tooltip: pluginName,
				icon: pluginId,
				menu: menu()
			});
		});
	}

	// A format type is the block editor's way to put a control into the
	// toolbar of every rich-text block; it never formats any text itself.
	function registerToolbarMenu(wp) {
		var el = wp.element.createElement;
		var components = wp.components;
		var iconUrl = scriptFolder + '/custom-icon.png';
		function toolbarIcon() {
			return el('img', {className: pluginId + '-block-icon', src: iconUrl, alt: '', width: 20, height: 20});
		}
		function placeholder(key, text) {
			return el(components.MenuItem, {key: key, disabled: true}, text);
		}
		function imageEntry(props, onClose, group, image, key) {
			return el(components.MenuItem, {
				key: key,
				className: pluginId + '-entry',
				onClick: function () {
					props.onChange(wp.richText.insertObject(props.value, {
						type: 'core/image',
						attributes: {url: imageUrl(scriptFolder, group, image), alt: image.text}
					}));
					onClose();
				}
			}, el('img', {className: pluginId + '-preview', src: previewUrl(scriptFolder, group, image), alt: ''}),
			el('span', {className: pluginId + '-entry-text'}, entryText(image)));
		}
		function sections(props, onClose) {
			if (groups.length === 0) {
				return el(components.MenuGroup, null, placeholder(0, noGroups));
			}
			return groups.map(function (group, g) {
				var entries = group.images.map(function (image, i) {
					return imageEntry(props, onClose, group, image, i);
				});
				return el(components.MenuGroup, {key: g, label: group.title}, entries.length ? entries : placeholder(0, noImages));
			});
		}
		function ToolbarMenu(props) {
			return el(wp.blockEditor.BlockControls, {group: 'other'},
				el(components.ToolbarGroup, null,
					el(components.ToolbarDropdownMenu, {
						icon: toolbarIcon,
						label: pluginName,
						popoverProps: {className: pluginId + '-menu'}
					}, function (dropdown) {
						return sections(props, dropdown.onClose);
					})));
		}
		wp.richText.registerFormatType(pluginId.replace(/_/g, '-') + '/images', {
			title: pluginName,
			tagName: 'span',
			className: pluginId + '-images',
			edit: ToolbarMenu
		});
	}

	// Core's own categories, and those of other plugins made like this one,
	// may carry the same title; the editor refuses a second category of the
	// same label, so a taken title gets the plugin's name.
	var coreMediaLabels = ['Images', 'Videos', 'Audio', 'Openverse'];
	function uniqueLabel(taken, title) {
		var label = title;
		var n = 2;
		if (taken[label] || coreMediaLabels.indexOf(label) !== -1) {
			label = title + ' (' + pluginName + ')';
		}
		while (taken[label]) {
			label = title + ' (' + pluginName + ' ' + n + ')';
			n++;
		}
		taken[label] = true;
		return label;
	}
	function registerMediaCategories(blockEditor) {
		var taken = window.corvaneInserterMediaLabels || {};
		window.corvaneInserterMediaLabels = taken;
		groups.forEach(function (group, g) {
			if (group.images.length === 0) {
				return;
			}
			var label = uniqueLabel(taken, group.title);
			blockEditor.registerInserterMediaCategory({
				name: pluginId + '-' + g,
				labels: {name: label, search_items: 'Search ' + label},
				mediaType: 'image',
				fetch: function (query) {
					var search = query && query.search ? String(query.search).trim().toLocaleLowerCase() : '';
					var items = group.images.filter(function (image) {
						return search === '' || entryText(image).toLocaleLowerCase().indexOf(search) !== -1;
					}).map(function (image) {
						return {
							title: entryText(image),
							url: imageUrl(scriptFolder, group, image),
							previewUrl: previewUrl(scriptFolder, group, image),
							alt: image.text
						};
					});
					return Promise.resolve(items);
				}
			});
		});
	}

	var tinymce = window.tinymce;
	if (tinymce && tinymce.PluginManager && !tinymce.PluginManager.get(pluginId)) {
		registerTinymceButton(tinymce);
	}
	var wp = window.wp;
	if (!wp || !wp.blockEditor || !wp.element || !wp.components || !wp.data) {
		return;
	}
	if (!done.toolbarMenu && wp.richText && wp.richText.registerFormatType && wp.richText.insertObject &&
		wp.blockEditor.BlockControls && wp.components.ToolbarDropdownMenu) {
		done.toolbarMenu = true;
		registerToolbarMenu(wp);
	}
	var blockEditor = wp.data.dispatch('core/block-editor');
	if (!done.mediaCategories && blockEditor && typeof blockEditor.registerInserterMediaCategory === 'function') {
		done.mediaCategories = true;
		registerMediaCategories(blockEditor);
	}
}(window, document));
